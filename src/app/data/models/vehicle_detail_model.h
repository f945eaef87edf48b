/*
 * Records for the vehicle-detail answer. VehicleDetailModel carries the vehicle's counters, state
 * times and Location, and it holds its cabinets as a list of Cabinet, each of which has its own
 * table. Every member is optional, but several take table defaults through orElse, so they come
 * out set even when the answer lacks them.
 */
#pragma once

#include "app/data/models/location.h"
#include "app/data/models/record.h"

// One cabinet of a vehicle.
struct Cabinet
{
    std::optional<qint64> cabinetId;    // a capacity change names it
    std::optional<qint64> cabinetIndex; // opening a cabinet names it
    std::optional<QString> commandKey;
    std::optional<QString> deviceBind;
    std::optional<QString> lockedFeedback;
    std::optional<QString> unlockedFeedback;
    std::optional<bool> isLocked;
    std::optional<qint64> maxOrderCount;
    // Defaults to 0 through orElse while maxOrderCount stays unset when absent, so code that uses
    // both must still check maxOrderCount.
    std::optional<qint64> loadedOrderCount;

    static const auto &fields()
    {
        using R = Cabinet;
        static const auto table = std::tuple{
            Records::field("cabinetId", &R::cabinetId),
            Records::field("cabinetIndex", &R::cabinetIndex),
            Records::field("commandKey", &R::commandKey),
            Records::field("deviceBind", &R::deviceBind),
            Records::field("lockedFeedback", &R::lockedFeedback),
            Records::field("unlockedFeedback", &R::unlockedFeedback),
            Records::field("isLocked", &R::isLocked),
            Records::field("maxOrderCount", &R::maxOrderCount),
            Records::field("loadedOrderCount", &R::loadedOrderCount).orElse(0),
        };
        return table;
    }
    // Returns a record whatever the input, so missing keys appear only as unset members.
    [[nodiscard]] static Cabinet fromJson(const QJsonObject &json) { return Records::read<Cabinet>(json); }
    bool operator==(const Cabinet &) const = default;
};

// The station manager's vehicle detail ("/vehicle/detail", which also fills a VehicleModel).
struct VehicleDetailModel
{
    std::optional<double> battery;
    // Left unset when the key is absent, which is a different state from a set but empty list of
    // cabinets.
    std::optional<QList<Cabinet>> cabinets;
    std::optional<qint64> doingOrderCount;
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<qint64> totalOrderCount;
    // workingState, waitingEndTime and workingStateTime all default to 0 through orElse, so a
    // missing value reads as 0 rather than unset.
    std::optional<qint64> workingState;
    std::optional<qint64> waitingEndTime;
    std::optional<qint64> workingStateTime;
    std::optional<Location> location;
    // Defaults to an empty QString rather than unset, so a missing name and an empty one read
    // alike.
    std::optional<QString> dispatchStateName;

    static const auto &fields()
    {
        using R = VehicleDetailModel;
        static const auto table = std::tuple{
            Records::field("battery", &R::battery),
            Records::field("cabinets", &R::cabinets),
            Records::field("doingOrderCount", &R::doingOrderCount),
            Records::field("id", &R::id),
            Records::field("name", &R::name),
            Records::field("totalOrderCount", &R::totalOrderCount),
            Records::field("workingState", &R::workingState).orElse(0),
            Records::field("waitingEndTime", &R::waitingEndTime).orElse(0),
            Records::field("workingStateTime", &R::workingStateTime).orElse(0),
            Records::field("location", &R::location),
            Records::field("dispatchStateName", &R::dispatchStateName).orElse(QString()),
        };
        return table;
    }
    [[nodiscard]] static VehicleDetailModel fromJson(const QJsonObject &json)
    {
        return Records::read<VehicleDetailModel>(json);
    }
    // The cabinet lists compare element by element through Cabinet's defaulted ==.
    bool operator==(const VehicleDetailModel &) const = default;
};

STATION_RECORD_EXTERN(Cabinet);
STATION_RECORD_EXTERN(VehicleDetailModel);
