#include "app/data/models/location.h"

#include <memory>

STATION_RECORD_INSTANTIATE(Location);

std::optional<Location> Location::fromArgument(const QVariant &value)
{
    std::optional<Location> point;
    if (value.metaType() == QMetaType::fromType<Location>()) {
        point = value.value<Location>();
    } else if (value.metaType() == QMetaType::fromType<std::shared_ptr<Location>>()) {
        if (const auto shared = value.value<std::shared_ptr<Location>>())
            point = *shared;
    } else if (value.canConvert<QVariantMap>()) {
        point = fromJson(QJsonObject::fromVariantMap(value.toMap()));
    }
    if (!point || !point->lat || !point->lng)
        return std::nullopt;
    return point;
}
