#include "app/data/models/order_status.h"

const QList<OrderStatus> &allOrderStatuses()
{
    static const QList<OrderStatus> all{
        OrderStatus::innerPrepare,     OrderStatus::pending,        OrderStatus::taking,
        OrderStatus::delivering,       OrderStatus::abnormal,       OrderStatus::addressAbnormal,
        OrderStatus::preLoad,          OrderStatus::loading,        OrderStatus::loaded,
        OrderStatus::arriving,         OrderStatus::arrived,        OrderStatus::relaying,
        OrderStatus::third_pending,    OrderStatus::third_assigned, OrderStatus::third_arrive_shop,
        OrderStatus::third_delivering,
    };
    return all;
}

std::optional<OrderStatus> orderStatusFromCode(qint64 code)
{
    for (OrderStatus status : allOrderStatuses()) {
        if (statusCode(status) == code)
            return status;
    }
    return std::nullopt;
}
