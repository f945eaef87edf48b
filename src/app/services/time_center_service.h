#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcClock)

class PushClient;
class TimerUtil;

// The app's one clock: the device time in epoch milliseconds while the app is
// in the foreground. Labels bind to currentSecondMs, which a timer aligned to
// the wall-clock second moves once a second while something listens to it;
// currentTimeMs is refreshed every millisecond only while something listens to
// it. With no listener no timer runs, so an idle page sleeps, and a reader gets
// the time of its reading.
class TimeCenterService : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 currentTimeMs READ currentTimeMs NOTIFY currentTimeMsChanged)
    Q_PROPERTY(qint64 currentSecondMs READ currentSecondMs NOTIFY currentSecondMsChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    using Clock = std::function<qint64()>;

    // `push` has its badge cleared when the app comes back to the foreground.
    explicit TimeCenterService(PushClient *push = nullptr, QObject *parent = nullptr);
    ~TimeCenterService() override;

    // Epoch milliseconds of the device clock; replaceable for tests.
    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Starts the clock and follows the application state from then on.
    void init(std::function<void()> done = {});
    // Replaces the running timer with a fresh one (the value jumps to now at once).
    void runTimer();

    // 0 until the first tick.
    [[nodiscard]] qint64 currentTimeMs() const;
    // currentTimeMs rounded down to the whole second.
    [[nodiscard]] qint64 currentSecondMs() const;
    [[nodiscard]] bool isRunning() const;

public Q_SLOTS:
    // Suspended (background) stops the clock; active (foreground) restarts it
    // and clears the push badge. Other states change nothing.
    void didChangeAppLifecycleState(Qt::ApplicationState state);

Q_SIGNALS:
    void currentTimeMsChanged();
    void currentSecondMsChanged();
    void runningChanged();

protected:
    void connectNotify(const QMetaMethod &signal) override;
    void disconnectNotify(const QMetaMethod &signal) override;

private:
    void tick();
    // Moves the values to the clock's time while it runs with no timer of its own (nobody
    // listens, so nobody is told).
    void catchUp() const;
    void cancelTimer();
    // The millisecond timer while the clock runs and someone listens to currentTimeMs; the
    // second timer while it runs and someone listens to currentSecondMs.
    void followObservers();
    // The next tick on the next whole second of the clock.
    void scheduleSecond();

    QPointer<PushClient> m_push;
    Clock m_clock;
    QPointer<TimerUtil> m_timerUtil;
    QTimer m_secondTimer;
    bool m_running = false;
    mutable qint64 m_currentTimeMs = 0;
    mutable qint64 m_currentSecondMs = 0;
    bool m_observing = false;
};
