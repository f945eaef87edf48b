#pragma once

#include <QObject>
#include <QTimer>

#include <functional>

// One periodic timer: startTimer() delivers tick 0 at once, then the count of
// firings every interval, until cancel().
class TimerUtil : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(int tick)>;

    explicit TimerUtil(int intervalMs, Callback callback, QObject *parent = nullptr);

    // Does nothing while active.
    void startTimer();
    void cancel();
    [[nodiscard]] bool isActive() const { return m_active; }
    [[nodiscard]] int interval() const { return m_timer.interval(); }

private:
    void doCallback(int tick);

    QTimer m_timer;
    Callback m_callback;
    bool m_active = false;
    int m_tick = 0;
};
