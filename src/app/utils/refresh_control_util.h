#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The texts and colours of one pull-to-refresh indicator (the header that
// refreshes or the footer that loads more).
struct RefreshIndicatorConfig
{
    Q_GADGET
    QML_VALUE_TYPE(refreshIndicatorConfig)
    Q_PROPERTY(QString dragText MEMBER dragText)
    Q_PROPERTY(QString armedText MEMBER armedText)
    Q_PROPERTY(QString processingText MEMBER processingText)
    Q_PROPERTY(QString processedText MEMBER processedText)
    Q_PROPERTY(QString noMoreText MEMBER noMoreText)
    Q_PROPERTY(QString messageText MEMBER messageText)
    Q_PROPERTY(bool showMessage MEMBER showMessage)
    Q_PROPERTY(QColor textColor MEMBER textColor)
    Q_PROPERTY(QColor messageColor MEMBER messageColor)

public:
    // Pulled, not yet far enough to start on release.
    QString dragText;
    // Pulled far enough: releasing starts the work.
    QString armedText;
    QString processingText;
    QString processedText;
    // Shown when there is nothing more to load; empty when not set.
    QString noMoreText;
    // The information line; "%T" stands for the time of the last refresh.
    QString messageText;
    bool showMessage = false;
    QColor textColor = QColor::fromRgba(0xDD000000u);
    QColor messageColor;

    friend bool operator==(const RefreshIndicatorConfig &, const RefreshIndicatorConfig &) = default;
};

// Builds the header and footer every pull-to-refresh list uses unless it sets
// its own; start-up installs them once (RefreshController::setDefaults).
class RefreshControlUtil : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // The primary colour of the toolkit's default light theme: the texts are
    // built before the app's own theme exists.
    static constexpr QRgb defaultThemePrimary = 0xFF2196F3u;

    Q_INVOKABLE static RefreshIndicatorConfig buildCustomHeader();
    Q_INVOKABLE static RefreshIndicatorConfig buildCustomFooter();
};
