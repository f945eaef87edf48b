#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The phone's text settings: the text-size factor and the bold-text switch.
// The desktop has neither and reports 1.0 and off; a test sets other values.
class TextSettings : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The platform's text settings are built by the composition root")
    Q_PROPERTY(qreal scaleFactor READ scaleFactor WRITE setScaleFactor NOTIFY changed)
    Q_PROPERTY(bool boldText READ boldText WRITE setBoldText NOTIFY changed)

public:
    explicit TextSettings(QObject *parent = nullptr);

    [[nodiscard]] qreal scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(qreal factor);

    [[nodiscard]] bool boldText() const { return m_boldText; }
    void setBoldText(bool bold);

Q_SIGNALS:
    void changed();

private:
    qreal m_scaleFactor = 1.0;
    bool m_boldText = false;
};
