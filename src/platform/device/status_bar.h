#pragma once

#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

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
    static StatusBar *create(QQmlEngine *, QJSEngine *);

    [[nodiscard]] Style style() const { return m_style; }
    void setStyle(Style style);

Q_SIGNALS:
    void styleChanged();

private:
    Style m_style = Style::Dark;
};

// QML's `StatusBar` singleton. Qt 6.4 default-constructs a singleton type that has a
// default constructor and ignores its create(); a foreign wrapper's factory wins.
struct StatusBarQml
{
    Q_GADGET
    QML_FOREIGN(StatusBar)
    QML_NAMED_ELEMENT(StatusBar)
    QML_SINGLETON

public:
    static StatusBar *create(QQmlEngine *engine, QJSEngine *js) { return StatusBar::create(engine, js); }
};
