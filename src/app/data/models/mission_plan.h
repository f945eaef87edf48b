#pragma once

#include "app/data/models/record.h"

// One point of a rider's or butler's planned route: a pickup at a station
// ("PICK") or the delivery of an order ("DELIVERY"). Longitude key "lon".
struct MissionPlan
{
    std::optional<double> lat;
    std::optional<double> lon;
    std::optional<QString> title;
    std::optional<QString> address;
    std::optional<qint64> time;
    std::optional<qint64> stationId;
    std::optional<qint64> orderId;
    std::optional<QString> missionPlanType;
    // 1 by the system, 2 and 3 by hand or reassignment, 4 by a transfer.
    std::optional<qint64> scheduleType;
    std::optional<qint64> distance; // metres
    std::optional<bool> isButlerAutoDispatch;

    static const auto &fields()
    {
        using R = MissionPlan;
        static const auto table = std::tuple{
            Records::field("lat", &R::lat),
            Records::field("lon", &R::lon),
            Records::field("title", &R::title),
            Records::field("address", &R::address),
            Records::field("time", &R::time),
            Records::field("stationId", &R::stationId),
            Records::field("orderId", &R::orderId),
            Records::field("missionPlanType", &R::missionPlanType),
            Records::field("scheduleType", &R::scheduleType).orElse(1),
            Records::field("distance", &R::distance).orElse(0),
            Records::field("isButlerAutoDispatch", &R::isButlerAutoDispatch).orElse(true),
        };
        return table;
    }
    [[nodiscard]] static MissionPlan fromJson(const QJsonObject &json)
    {
        return Records::read<MissionPlan>(json);
    }
    bool operator==(const MissionPlan &) const = default;
};

STATION_RECORD_EXTERN(MissionPlan);
