/*
 * Turns a QTimer into ticks: each timeout emits fired(), and start and stop only start and stop
 * the timer.
 */
#include "app/modules/vehicle_control/controllers/tick_source.h"

TimerTickSource::TimerTickSource(QObject *parent) : TickSource(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TickSource::fired);
}

void TimerTickSource::start(int intervalMs)
{
    m_timer.start(intervalMs);
}

void TimerTickSource::stop()
{
    m_timer.stop();
}
