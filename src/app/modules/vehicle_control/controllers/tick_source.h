#pragma once

#include <QObject>
#include <QTimer>

// A periodic tick for the remote-control session. The real one is a precise
// timer; tests fire ticks by hand so that a tick table runs in milliseconds.
class TickSource : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
    [[nodiscard]] virtual bool isActive() const = 0;

Q_SIGNALS:
    // One per firing; a late firing is still one tick.
    void fired();
};

class TimerTickSource : public TickSource
{
    Q_OBJECT

public:
    explicit TimerTickSource(QObject *parent = nullptr);

    void start(int intervalMs) override;
    void stop() override;
    [[nodiscard]] bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
