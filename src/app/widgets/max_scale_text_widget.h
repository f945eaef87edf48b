#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include "platform/device/text_settings.h"

class QJSEngine;
class QQmlEngine;

// Caps the phone's text-size setting at `maxScale` for everything inside it
// and ignores its bold-text setting, so layouts sized by UIUtil keep their
// proportions. A smaller text size still shrinks the texts.
class MaxScaleTextWidget : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal maxScale READ maxScale WRITE setMaxScale NOTIFY maxScaleChanged)
    // The platform's text settings; without them the system's size applies unchanged.
    Q_PROPERTY(TextSettings *settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(qreal textScaleFactor READ textScaleFactor NOTIFY textScaleFactorChanged)
    Q_PROPERTY(bool boldText READ boldText CONSTANT)

public:
    explicit MaxScaleTextWidget(QQuickItem *parent = nullptr);
    ~MaxScaleTextWidget() override;

    [[nodiscard]] qreal maxScale() const { return m_maxScale; }
    void setMaxScale(qreal scale);

    [[nodiscard]] TextSettings *settings() const { return m_settings; }
    void setSettings(TextSettings *settings);

    // The smaller of the platform's factor and maxScale.
    [[nodiscard]] qreal textScaleFactor() const { return m_textScaleFactor; }
    [[nodiscard]] bool boldText() const { return false; }

    void classBegin() override;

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

// What every text of the app multiplies its design size by:
//     font.pixelSize: 16 * TextScale.factor
// It is the clamp of the outermost MaxScaleTextWidget of the text's engine,
// the one that wraps every page, dialog and sheet; 1.0 while there is none.
// Every QML text of the app reads it (scripts/qml-texts --check).
class TextScale : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(qreal factor READ factor NOTIFY factorChanged)

public:
    static TextScale *create(QQmlEngine *engine, QJSEngine *);
    ~TextScale() override;

    [[nodiscard]] qreal factor() const { return m_widget ? m_widget->textScaleFactor() : 1.0; }

Q_SIGNALS:
    void factorChanged();

private:
    friend class MaxScaleTextWidget;
    explicit TextScale(QQmlEngine *engine);
    // Follows the first widget of its engine still alive.
    void adopt();

    QQmlEngine *m_engine;
    QPointer<MaxScaleTextWidget> m_widget;
    QMetaObject::Connection m_widgetConnection;
};
