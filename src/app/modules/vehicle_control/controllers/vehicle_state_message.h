#pragma once

#include <QByteArray>

#include <optional>

// What one of the vehicle's state messages says: the driving mode it is in
// and, when it names one, the client number of the phone that holds it. Read
// from the broker, so anything else (not JSON, no whole-number mode) is no
// state at all.
struct VehicleStateMessage
{
    qint64 drivingMode = 0;
    std::optional<qint64> remoteClientId;

    [[nodiscard]] static std::optional<VehicleStateMessage> read(const QByteArray &payload);
};
