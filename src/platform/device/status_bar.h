#pragma once

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

// The style of the system status bar's content (clock, battery): light on
// dark headers, dark on white pages. A phone applies it to its status bar; on
// the desktop there is none, so the layer only keeps the style for the shell
// and for tests.
class StatusBar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Style style READ style WRITE setStyle NOTIFY styleChanged)

public:
    enum class Style { Dark, Light };
    Q_ENUM(Style)

    explicit StatusBar(QObject *parent = nullptr);

    [[nodiscard]] Style style() const { return m_style; }
    void setStyle(Style style);

Q_SIGNALS:
    void styleChanged();

private:
    Style m_style = Style::Dark;
};
