#pragma once

#include "app/data/models/record.h"
#include "app/data/models/travel_station.h"

// The stop a vehicle is heading for (unlike TravelStation, isFinish has no default).
struct CurrentTarget
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<double> lat;
    std::optional<double> lon;
    std::optional<bool> isFinish;
    std::optional<qint64> cnt;

    static const auto &fields()
    {
        using R = CurrentTarget;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("name", &R::name),
            Records::field("lat", &R::lat),
            Records::field("lon", &R::lon),
            Records::field("isFinish", &R::isFinish),
            Records::field("cnt", &R::cnt),
        };
        return table;
    }
    [[nodiscard]] static CurrentTarget fromJson(const QJsonObject &json)
    {
        return Records::read<CurrentTarget>(json);
    }
    bool operator==(const CurrentTarget &) const = default;
};

// The plan a vehicle-manager vehicle drives now. After fromJson travelStations
// is always a list (empty when the answer has none); built without JSON it has
// none. The page that shows the stops keeps them in a model of its own and
// redraws on every change.
struct CurrentPlan
{
    std::optional<qint64> id; // sent back when the edited plan is saved
    std::optional<QList<TravelStation>> travelStations;
    std::optional<qint64> current;
    std::optional<bool> planStart = false;
    // Route segments, unparsed: each a list of {"lat", "lng"} objects.
    std::optional<QJsonArray> points;
    std::optional<CurrentTarget> currentTarget;
    std::optional<qint64> estimateArriveTime;

    static const auto &fields()
    {
        using R = CurrentPlan;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("travelStations", &R::travelStations).orElse(QList<TravelStation>()),
            Records::field("current", &R::current),
            Records::field("planStart", &R::planStart).orElse(false),
            Records::field("points", &R::points),
            Records::field("currentTarget", &R::currentTarget),
            Records::field("estimateArriveTime", &R::estimateArriveTime),
        };
        return table;
    }
    [[nodiscard]] static CurrentPlan fromJson(const QJsonObject &json)
    {
        return Records::read<CurrentPlan>(json);
    }
    bool operator==(const CurrentPlan &) const = default;
};

STATION_RECORD_EXTERN(CurrentTarget);
STATION_RECORD_EXTERN(CurrentPlan);
