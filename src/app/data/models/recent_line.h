/*
 * Declares a recent line: an id and its stations, each station read through TravelStation's table.
 */
#pragma once

#include "app/data/models/record.h"
#include "app/data/models/travel_station.h"

// A recently used line that the travel-plan editor offers for reuse.
struct RecentLine
{
    std::optional<qint64> id;
    // Has no fallback, unlike CurrentPlan.travelStations, so a missing key leaves it absent rather
    // than empty.
    std::optional<QList<TravelStation>> stations;

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("id", &RecentLine::id),
            Records::field("stations", &RecentLine::stations),
        };
        return table;
    }
    [[nodiscard]] static RecentLine fromJson(const QJsonObject &json)
    {
        return Records::read<RecentLine>(json);
    }
    bool operator==(const RecentLine &) const = default;
};

STATION_RECORD_EXTERN(RecentLine);
