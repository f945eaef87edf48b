#include "app/services/time_center_service.h"

#include "app/utils/timer_util.h"
#include "platform/push/push_client.h"

#include <QDebug>
#include <QGuiApplication>

#include <chrono>

Q_LOGGING_CATEGORY(lcClock, "station.clock")

namespace {
qint64 deviceNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

TimeCenterService::TimeCenterService(PushClient *push, QObject *parent)
    : QObject(parent), m_push(push), m_clock(deviceNowMs)
{}

TimeCenterService::~TimeCenterService()
{
    cancelTimer();
}

void TimeCenterService::init(std::function<void()> done)
{
    runTimer();
    if (!m_observing && qGuiApp) {
        m_observing = true;
        connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
                &TimeCenterService::didChangeAppLifecycleState);
    }
    if (done)
        done();
}

void TimeCenterService::runTimer()
{
    // At most one clock timer at any time.
    cancelTimer();
    m_timerUtil = new TimerUtil(
        1, [this](int) { tick(); }, this);
    m_timerUtil->startTimer();
    Q_EMIT runningChanged();
}

bool TimeCenterService::isRunning() const
{
    return m_timerUtil && m_timerUtil->isActive();
}

void TimeCenterService::cancelTimer()
{
    if (!m_timerUtil)
        return;
    m_timerUtil->cancel();
    delete m_timerUtil.data();
}

void TimeCenterService::tick()
{
    const qint64 now = m_clock();
    if (now == m_currentTimeMs)
        return;
    m_currentTimeMs = now;
    Q_EMIT currentTimeMsChanged();
    const qint64 second = now - ((now % 1000) + 1000) % 1000;
    if (second != m_currentSecondMs) {
        m_currentSecondMs = second;
        Q_EMIT currentSecondMsChanged();
    }
}

void TimeCenterService::didChangeAppLifecycleState(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationSuspended:
        qCInfo(lcClock).noquote() << "-------paused---------";
        cancelTimer();
        Q_EMIT runningChanged();
        break;
    case Qt::ApplicationActive:
        qCInfo(lcClock).noquote() << "-------resumed---------";
        runTimer();
        if (m_push)
            m_push->setBadge(0);
        break;
    case Qt::ApplicationHidden:
    case Qt::ApplicationInactive:
        break;
    }
}
