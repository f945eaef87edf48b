/*
 * Tracks a press-and-hold: press starts a repeating timer that emits pressing, and both release
 * and cancel go through end, which stops it.
 */
#include "app/widgets/custom_press_image_btn.h"

CustomPressImageBtnState::CustomPressImageBtnState(QObject *parent) : QObject(parent)
{
    m_timer.setInterval(repeatMs);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &CustomPressImageBtnState::pressing);
}

void CustomPressImageBtnState::press()
{
    // A second press during a hold would restart the timer, so it is ignored.
    if (m_held)
        return;
    m_held = true;
    Q_EMIT heldChanged();
    m_timer.start();
}

void CustomPressImageBtnState::release()
{
    end();
}

void CustomPressImageBtnState::cancel()
{
    end();
}

void CustomPressImageBtnState::end()
{
    // One release per hold, however the hold ends.
    if (!m_held)
        return;
    m_held = false;
    m_timer.stop();
    Q_EMIT heldChanged();
    Q_EMIT released();
}
