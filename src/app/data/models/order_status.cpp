/*
 * Keeps one table row per order status, giving its board group, tab title and two detail flags,
 * and answers lookups over it by status, group and server code. Group membership and tab order
 * come from the table, while allOrderStatuses gives declaration order instead.
 */
#include "app/data/models/order_status.h"

using namespace Qt::StringLiterals;

namespace {

// The board's tabs, grouped, in the order each group shows them.
const QList<OrderStatusInfo> &table()
{
    using S = OrderStatus;
    using G = OrderGroup;
    // Marks a flag that a tab does not carry; the last two columns are showRepair and abnormal.
    constexpr std::optional<bool> none;
    // Sixteen rows, one per status, so orderStatusInfo finds a row for every enumerator; tab
    // titles repeat across groups and cannot identify a status.
    static const QList<OrderStatusInfo> rows{
        {S::innerPrepare, G::Pending, "仓内准备", true, none},
        {S::pending, G::Pending, "台面订单", true, none},
        {S::abnormal, G::Pending, "配送异常", true, true},
        {S::addressAbnormal, G::Pending, "位置异常", false, false},
        {S::preLoad, G::Vehicle, "待取货", true, none},
        {S::loading, G::Vehicle, "待装车", true, none},
        {S::loaded, G::Vehicle, "已装车", false, none},
        {S::arriving, G::Vehicle, "在途中", false, none},
        {S::arrived, G::Vehicle, "待接力", true, none},
        {S::relaying, G::Vehicle, "接力中", false, none},
        {S::taking, G::Rider, "待取货", true, none},
        {S::delivering, G::Rider, "配送中", none, none},
        {S::third_pending, G::Third, "待接单", none, none},
        {S::third_assigned, G::Third, "已接单", none, none},
        {S::third_arrive_shop, G::Third, "已到店", none, none},
        {S::third_delivering, G::Third, "配送中", none, none},
    };
    return rows;
}

} // namespace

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
    // A linear scan over sixteen values: code 14 gives arrived, while 7 or 30 give nothing.
    for (OrderStatus status : allOrderStatuses()) {
        if (statusCode(status) == code)
            return status;
    }
    return std::nullopt;
}

const OrderStatusInfo &orderStatusInfo(OrderStatus status)
{
    for (const OrderStatusInfo &row : table()) {
        if (row.status == status)
            return row;
    }
    // Reached only for a value outside the enumerators, since every enumerator has a row.
    Q_UNREACHABLE();
}

OrderGroup orderGroupOf(OrderStatus status)
{
    return orderStatusInfo(status).group;
}

QString orderGroupTitle(OrderGroup group)
{
    switch (group) {
    case OrderGroup::Pending:
        return u"待处理订单"_s;
    case OrderGroup::Vehicle:
        return u"无人车订单"_s;
    case OrderGroup::Rider:
        return u"骑手订单"_s;
    case OrderGroup::Third:
        return u"第三方订单"_s;
    }
    // Reached only for a value outside the four groups.
    return {};
}

QList<OrderStatus> orderGroupStatuses(OrderGroup group)
{
    QList<OrderStatus> statuses;
    for (const OrderStatusInfo &row : table()) {
        if (row.group == group)
            statuses.append(row.status);
    }
    return statuses;
}

QString orderTabTitle(OrderStatus status)
{
    // fromUtf8 takes the bytes of the title literals as UTF-8.
    return QString::fromUtf8(orderStatusInfo(status).tabTitle);
}

bool isVehicleTab(OrderStatus status)
{
    const int code = statusCode(status);
    // Codes 10 to 14 cover preLoad through arrived; relaying, code 15, falls outside.
    return code >= statusCode(OrderStatus::preLoad) && code <= statusCode(OrderStatus::arrived);
}
