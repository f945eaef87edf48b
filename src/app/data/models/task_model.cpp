#include "app/data/models/task_model.h"

using namespace Qt::StringLiterals;

std::optional<OrderExtension> readOrderExtension(const QJsonValue &extension, const QJsonObject &order)
{
    const QJsonValue origin = order.value("originTypeName"_L1);
    if (!extension.isObject() || !origin.isString())
        return std::nullopt;
    // An origin without an entry, or an entry that is no object, has no extras.
    const QJsonValue entry = extension.toObject().value(origin.toString());
    if (!entry.isObject())
        return std::nullopt;
    return OrderExtension::fromJson(entry.toObject());
}

STATION_RECORD_INSTANTIATE(PickLocation);
STATION_RECORD_INSTANTIATE(DeliveryLocation);
STATION_RECORD_INSTANTIATE(OrderExtension);
STATION_RECORD_INSTANTIATE(TaskModel);
