#include "app/services/timer_util.h"

TimerUtil::TimerUtil(int intervalMs, Callback callback, QObject *parent)
    : QObject(parent), m_callback(std::move(callback))
{
    m_timer.setInterval(intervalMs);
    // A 1 ms clock needs the precise timer; the coarse one may stretch it by 5 %.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] { doCallback(++m_tick); });
}

void TimerUtil::startTimer()
{
    if (m_active)
        return;
    m_active = true;
    m_tick = 0;
    doCallback(0);
    // The callback may have cancelled us.
    if (m_active)
        m_timer.start();
}

void TimerUtil::cancel()
{
    m_timer.stop();
    m_active = false;
}

void TimerUtil::doCallback(int tick)
{
    if (m_callback)
        m_callback(tick);
}
