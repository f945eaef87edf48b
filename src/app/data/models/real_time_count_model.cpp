/*
 * Builds count sets with every counter the same and maps an order status to its counter.
 */
#include "app/data/models/real_time_count_model.h"

RealTimeCountModel RealTimeCountModel::filled(qint64 count)
{
    RealTimeCountModel model;
    // Assigns through each member pointer in fields(), so exactly the members listed there are
    // set: filled(3) gives all sixteen the value 3. A counter missing from the table would keep
    // its default.
    std::apply([&](const auto &...row) { ((model.*(row.member) = count), ...); }, fields());
    return model;
}

std::optional<qint64> RealTimeCountModel::count(OrderStatus status) const
{
    switch (status) {
    case OrderStatus::innerPrepare:
        return preparing;
    case OrderStatus::pending:
        return pending;
    case OrderStatus::taking:
        return taking;
    case OrderStatus::delivering:
        return delivering;
    case OrderStatus::abnormal:
        return abnormal;
    case OrderStatus::addressAbnormal:
        return abnormalAddress;
    case OrderStatus::preLoad:
        return loaderTaking;
    case OrderStatus::loading:
        return loading;
    case OrderStatus::loaded:
        return loaded;
    case OrderStatus::arriving:
        return arriving;
    case OrderStatus::arrived:
        return arrived;
    case OrderStatus::relaying:
        return relaying;
    case OrderStatus::third_pending:
        return externalCreated;
    case OrderStatus::third_assigned:
        return externalAccepted;
    case OrderStatus::third_arrive_shop:
        return externalArrived;
    case OrderStatus::third_delivering:
        return externalDelivering;
    }
    // Reached only for a value outside the sixteen enumerators, which the cases above cover one by
    // one.
    return std::nullopt;
}

STATION_RECORD_INSTANTIATE(RealTimeCountModel);
