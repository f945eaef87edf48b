#pragma once

#include "app/modules/vehicle_control/controllers/tick_source.h"

// Ticks fired by the test: a tick table runs without waiting 100 ms a tick.
class ManualTickSource : public TickSource
{
    Q_OBJECT

public:
    using TickSource::TickSource;

    void start(int intervalMs) override
    {
        m_interval = intervalMs;
        m_active = true;
    }
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }
    [[nodiscard]] int interval() const { return m_interval; }

    // Fires `count` ticks while active.
    void fire(int count = 1)
    {
        for (int i = 0; i < count && m_active; ++i)
            Q_EMIT fired();
    }

private:
    bool m_active = false;
    int m_interval = 0;
};
