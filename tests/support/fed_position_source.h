#pragma once

#include "platform/map/position_source.h"

// A position source the test feeds by hand (no location service here).
class FedPositionSource : public PositionSource
{
    Q_OBJECT

public:
    using PositionSource::PositionSource;

    void start() override
    {
        m_active = true;
        ++m_starts;
    }
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }
    [[nodiscard]] int starts() const { return m_starts; }

    // Reported only while started, as a real source would.
    void feed(double latitude, double longitude, std::optional<double> accuracy = {})
    {
        if (m_active)
            Q_EMIT positionUpdated(
                MapLocation{{latitude, longitude}, accuracy, QDateTime::currentDateTimeUtc()});
    }

private:
    bool m_active = false;
    int m_starts = 0;
};
