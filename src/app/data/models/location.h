#pragma once

#include "app/data/models/record.h"

// A latitude and longitude pair in degrees, keys "lat" and "lng".
struct Location
{
    std::optional<double> lat;
    std::optional<double> lng;

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("lat", &Location::lat),
            Records::field("lng", &Location::lng),
        };
        return table;
    }
    [[nodiscard]] static Location fromJson(const QJsonObject &json) { return Records::read<Location>(json); }
    // A page argument holding a point: a Location, a shared Location or a map
    // with "lat" and "lng". Absent unless both coordinates are there.
    [[nodiscard]] static std::optional<Location> fromArgument(const QVariant &value);
    bool operator==(const Location &) const = default;
};

STATION_RECORD_EXTERN(Location);
