#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "platform/device/text_settings.h"

class MaxScaleTextWidget;

// What a text under a MaxScaleTextWidget reads:
//     font.pixelSize: 16 * MaxScaleTextWidget.textScaleFactor
// It follows the nearest widget above the item, or the app's outermost one
// while the item has no place in the tree yet (a delegate being built).
class MaxScaleTextAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(qreal textScaleFactor READ textScaleFactor NOTIFY changed)
    Q_PROPERTY(bool boldText READ boldText NOTIFY changed)

public:
    explicit MaxScaleTextAttached(QObject *attachee);

    [[nodiscard]] qreal textScaleFactor() const;
    [[nodiscard]] bool boldText() const { return false; }

Q_SIGNALS:
    void changed();

private:
    void resolve();

    QPointer<MaxScaleTextWidget> m_widget;
    QMetaObject::Connection m_connection;
};

// Caps the phone's text-size setting at `maxScale` for everything inside it
// and ignores its bold-text setting, so layouts sized by UIUtil keep their
// proportions. A smaller text size still shrinks the texts.
class MaxScaleTextWidget : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(MaxScaleTextAttached)
    Q_PROPERTY(qreal maxScale READ maxScale WRITE setMaxScale NOTIFY maxScaleChanged)
    // The platform's text settings; without them the system's size applies unchanged.
    Q_PROPERTY(TextSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(qreal textScaleFactor READ textScaleFactor NOTIFY textScaleFactorChanged)
    Q_PROPERTY(bool boldText READ boldText CONSTANT)

public:
    explicit MaxScaleTextWidget(QQuickItem *parent = nullptr);
    ~MaxScaleTextWidget() override;

    static MaxScaleTextAttached *qmlAttachedProperties(QObject *object);

    [[nodiscard]] qreal maxScale() const { return m_maxScale; }
    void setMaxScale(qreal scale);

    [[nodiscard]] TextSettings *settings() const { return m_settings; }
    void setSettings(TextSettings *settings);

    // The smaller of the platform's factor and maxScale.
    [[nodiscard]] qreal textScaleFactor() const { return m_textScaleFactor; }
    [[nodiscard]] bool boldText() const { return false; }

    // The outermost widget alive (the app's), for items not yet in a tree.
    [[nodiscard]] static MaxScaleTextWidget *appWidget();

Q_SIGNALS:
    void maxScaleChanged();
    void settingsChanged();
    void textScaleFactorChanged();

private:
    void recompute();

    qreal m_maxScale = 1.0;
    QPointer<TextSettings> m_settings;
    QMetaObject::Connection m_settingsConnection;
    qreal m_textScaleFactor = 1.0;
};
