/*
 * A single-shot precise timer lifts the mask once, and start arms it only while the mask still
 * shows.
 */
#include "app/modules/shared/map_mask_delay.h"

MapMaskDelay::MapMaskDelay(int delayMs, QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(delayMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_showMask)
            return;
        m_showMask = false;
        Q_EMIT changed();
    });
}

void MapMaskDelay::start()
{
    // A repeated start does not restart a running wait, so the delay counts from the first call.
    if (m_showMask && !m_timer.isActive())
        m_timer.start();
}
