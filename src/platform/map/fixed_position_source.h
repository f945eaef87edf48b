#pragma once

#include "platform/map/position_source.h"

#include <optional>

// A desktop has no location service: this source reports one position given
// by the environment ("STATION_DESKTOP_POSITION=<lat>,<lng>", as scripts/run
// sets it) once started, and nothing without it. Maps without a source of
// their own use the one set as the default.
class FixedPositionSource : public PositionSource
{
    Q_OBJECT

public:
    explicit FixedPositionSource(std::optional<LatLng> position, QObject *parent = nullptr);

    // The position the environment names, if it names a valid one.
    [[nodiscard]] static std::optional<LatLng> fromEnvironment();

    void start() override;
    void stop() override { m_active = false; }
    [[nodiscard]] bool isActive() const override { return m_active; }

    // What a map without a source of its own follows (null: nothing).
    static void setDefault(PositionSource *source);
    [[nodiscard]] static PositionSource *defaultSource();

private:
    std::optional<LatLng> m_position;
    bool m_active = false;
};
