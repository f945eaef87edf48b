#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The steering wheel's state for SteeringWheel.qml: while held it reports
// angle / maxAngle (-1..1) at once and then every 10 ms; a drag turns it by
// the horizontal movement in logical pixels, up to ±maxAngle degrees; the end
// of the hold centres it and reports 0 once.
class SteeringWheelState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double angle READ angle NOTIFY angleChanged)
    Q_PROPERTY(double maxAngle READ maxAngle CONSTANT)
    Q_PROPERTY(bool pressed READ pressed NOTIFY pressedChanged)

public:
    static constexpr int reportMs = 10;

    explicit SteeringWheelState(QObject *parent = nullptr);

    [[nodiscard]] double angle() const { return m_angle; }
    [[nodiscard]] double maxAngle() const { return 90; }
    [[nodiscard]] bool pressed() const { return m_pressed; }
    [[nodiscard]] bool reporting() const { return m_timer.isActive(); }

    Q_INVOKABLE void press();
    Q_INVOKABLE void drag(double dx);
    Q_INVOKABLE void release();

Q_SIGNALS:
    void angleChanged();
    void pressedChanged();
    void reported(double value);

private:
    void setAngle(double angle);

    double m_angle = 0;
    bool m_pressed = false;
    QTimer m_timer;
};
