#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Press-and-hold for CustomPressImageBtn.qml: while held, `pressing` every 10 ms
// (the first 10 ms after the finger went down); `released` once when the hold ends.
class CustomPressImageBtnState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool held READ held NOTIFY heldChanged)

public:
    static constexpr int repeatMs = 10;

    explicit CustomPressImageBtnState(QObject *parent = nullptr);

    [[nodiscard]] bool held() const { return m_held; }
    [[nodiscard]] bool repeating() const { return m_timer.isActive(); }
    [[nodiscard]] int interval() const { return m_timer.interval(); }

    Q_INVOKABLE void press();
    Q_INVOKABLE void release();
    Q_INVOKABLE void cancel();

Q_SIGNALS:
    void heldChanged();
    void pressing();
    void released();

private:
    void end();

    bool m_held = false;
    QTimer m_timer;
};
