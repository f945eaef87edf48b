#pragma once

#include "app/data/models/record.h"

// One stop of a vehicle's travel plan (longitude key "lon"). The only travel
// record sent back: the editor posts its stops as toJson() objects.
struct TravelStation
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<double> lat;
    std::optional<double> lon;
    // A stop not chosen yet is not finished either.
    std::optional<bool> isFinish = false;
    std::optional<qint64> cnt;

    static const auto &fields()
    {
        using R = TravelStation;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("name", &R::name),
            Records::field("lat", &R::lat),
            Records::field("lon", &R::lon),
            Records::field("isFinish", &R::isFinish).orElse(false),
            Records::field("cnt", &R::cnt),
        };
        return table;
    }
    [[nodiscard]] static TravelStation fromJson(const QJsonObject &json)
    {
        return Records::read<TravelStation>(json);
    }
    // "id", "name", "lat", "lon", "isFinish", "cnt" in this order; absent fields
    // are null, "isFinish" is always true or false.
    [[nodiscard]] Records::OrderedJsonObject toJson() const
    {
        TravelStation copy = *this;
        copy.isFinish = isFinish.value_or(false);
        return Records::toJson(copy);
    }
    bool operator==(const TravelStation &) const = default;
};

STATION_RECORD_EXTERN(TravelStation);
