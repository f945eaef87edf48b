/*
 * Holds the wheel's angle and its hold state: the timer is started only by a press and stopped
 * only by a release, and every report is the angle divided by maxAngle.
 */
#include "app/modules/vehicle_control/views/steering_wheel_state.h"

#include <algorithm>
#include <cmath>

SteeringWheelState::SteeringWheelState(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(reportMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { Q_EMIT reported(m_angle / maxAngle()); });
}

void SteeringWheelState::press()
{
    // A second press during a hold is ignored, so the immediate report and the timer start happen
    // once per hold.
    if (m_pressed)
        return;
    m_pressed = true;
    Q_EMIT pressedChanged();
    Q_EMIT reported(m_angle / maxAngle());
    m_timer.start();
}

void SteeringWheelState::drag(double dx)
{
    // Drags outside a hold and non-finite movements are ignored; for example an angle of 85 plus a
    // dx of 10 clamps to 90.
    if (!m_pressed || !std::isfinite(dx))
        return;
    setAngle(std::clamp(m_angle + dx, -maxAngle(), maxAngle()));
}

void SteeringWheelState::release()
{
    // One centring per hold, however it ends.
    if (!m_pressed)
        return;
    m_pressed = false;
    m_timer.stop();
    Q_EMIT pressedChanged();
    setAngle(0);
    Q_EMIT reported(0);
}

void SteeringWheelState::setAngle(double angle)
{
    // angleChanged fires only on a real change, so releasing a wheel already at 0 emits no
    // angleChanged.
    if (m_angle == angle)
        return;
    m_angle = angle;
    Q_EMIT angleChanged();
}
