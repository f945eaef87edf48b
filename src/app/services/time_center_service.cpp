/*
 * Keeps the device time in two cached values and moves them by timers only while they are watched.
 * runTimer starts a running period and cancelTimer ends it. In between, followObservers (queued
 * from connectNotify and disconnectNotify) starts or stops a second timer realigned to each whole
 * second and a 1 ms TimerUtil, depending on which change signal has receivers. Both timers call
 * tick, which emits only for a value that moved. When neither timer runs, the getters call catchUp
 * to read the clock directly, and init ties the application's suspend and resume to stopping and
 * restarting the clock.
 */
#include "app/services/time_center_service.h"

#include "app/services/timer_util.h"
#include "platform/push/push_client.h"

#include <QDebug>
#include <QGuiApplication>
#include <QMetaMethod>

#include <chrono>

Q_LOGGING_CATEGORY(lcClock, "station.clock")

namespace {
qint64 deviceNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

qint64 wholeSecond(qint64 ms)
{
    // Rounds down even for negative times: 1234 gives 1000, and -1 gives -1 - 999 = -1000.
    return ms - ((ms % 1000) + 1000) % 1000;
}
} // namespace

TimeCenterService::TimeCenterService(PushClient *push, QObject *parent)
    : QObject(parent), m_push(push), m_clock(deviceNowMs)
{
    m_secondTimer.setSingleShot(true);
    m_secondTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_secondTimer, &QTimer::timeout, this, [this] {
        tick();
        scheduleSecond();
    });
}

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
    // At most one clock at any time.
    cancelTimer();
    m_running = true;
    tick();
    followObservers();
    Q_EMIT runningChanged();
}

bool TimeCenterService::isRunning() const
{
    return m_running;
}

qint64 TimeCenterService::currentTimeMs() const
{
    catchUp();
    return m_currentTimeMs;
}

qint64 TimeCenterService::currentSecondMs() const
{
    catchUp();
    return m_currentSecondMs;
}

void TimeCenterService::catchUp() const
{
    // While a timer runs, the values are the ones its last tick set; reading the clock here as
    // well would change them with no signal emitted.
    if (!m_running || m_secondTimer.isActive() || m_timerUtil)
        return;
    m_currentTimeMs = m_clock();
    m_currentSecondMs = wholeSecond(m_currentTimeMs);
}

void TimeCenterService::cancelTimer()
{
    m_running = false;
    m_secondTimer.stop();
    if (!m_timerUtil)
        return;
    m_timerUtil->cancel();
    delete m_timerUtil.data();
}

void TimeCenterService::scheduleSecond()
{
    if (!m_running)
        return;
    const qint64 now = m_clock();
    const qint64 intoSecond = ((now % 1000) + 1000) % 1000;
    // Example: at a clock of 12345 ms the timer is set for 655 ms, to fire at 13000, and that
    // firing reschedules from the new time.
    m_secondTimer.start(int(1000 - intoSecond));
}

void TimeCenterService::followObservers()
{
    const bool seconds =
        m_running && isSignalConnected(QMetaMethod::fromSignal(&TimeCenterService::currentSecondMsChanged));
    if (seconds && !m_secondTimer.isActive()) {
        // The second may have turned since the values were last moved.
        tick();
        scheduleSecond();
    } else if (!seconds) {
        m_secondTimer.stop();
    }
    const bool wanted =
        m_running && isSignalConnected(QMetaMethod::fromSignal(&TimeCenterService::currentTimeMsChanged));
    if (wanted && !m_timerUtil) {
        // The tick count TimerUtil passes is ignored, since each firing just reads the clock
        // again; startTimer delivers tick 0 at once.
        m_timerUtil = new TimerUtil(
            1, [this](int) { tick(); }, this);
        m_timerUtil->startTimer();
    } else if (!wanted && m_timerUtil) {
        m_timerUtil->cancel();
        m_timerUtil->deleteLater();
        m_timerUtil = nullptr;
    }
}

namespace {
bool isClockSignal(const QMetaMethod &signal)
{
    return signal == QMetaMethod::fromSignal(&TimeCenterService::currentTimeMsChanged) ||
           signal == QMetaMethod::fromSignal(&TimeCenterService::currentSecondMsChanged);
}
} // namespace

void TimeCenterService::connectNotify(const QMetaMethod &signal)
{
    // Connections can be made from any thread; the timers live on ours.
    if (isClockSignal(signal))
        QMetaObject::invokeMethod(this, &TimeCenterService::followObservers, Qt::QueuedConnection);
}

void TimeCenterService::disconnectNotify(const QMetaMethod &signal)
{
    // An invalid signal stands for a disconnect of all signals at once, which may have removed
    // clock listeners too.
    if (!signal.isValid() || isClockSignal(signal))
        QMetaObject::invokeMethod(this, &TimeCenterService::followObservers, Qt::QueuedConnection);
}

void TimeCenterService::tick()
{
    const qint64 now = m_clock();
    // Within the same millisecond nothing is emitted. A new millisecond always emits
    // currentTimeMsChanged, while currentSecondMsChanged follows only when the whole second
    // changed too.
    if (now == m_currentTimeMs)
        return;
    m_currentTimeMs = now;
    Q_EMIT currentTimeMsChanged();
    const qint64 second = wholeSecond(now);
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
        // cancelTimer itself emits nothing, so watchers of running are told here.
        Q_EMIT runningChanged();
        break;
    case Qt::ApplicationActive:
        qCInfo(lcClock).noquote() << "-------resumed---------";
        runTimer();
        if (m_push)
            m_push->setBadge(0);
        break;
    // Hidden and inactive keep the clock running.
    case Qt::ApplicationHidden:
    case Qt::ApplicationInactive:
        break;
    }
}
