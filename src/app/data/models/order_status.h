#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// The sixteen real-time order groups. Each value is its server status code
// (TaskModel.taskStatus uses the same numbers); values compare by identity.
enum class OrderStatus : int {
    innerPrepare = -1,
    pending = 0,
    taking = 1,
    delivering = 2,
    abnormal = 5,
    addressAbnormal = 6,
    preLoad = 10,
    loading = 11,
    loaded = 12,
    arriving = 13,
    arrived = 14,
    relaying = 15,
    third_pending = 20,
    third_assigned = 21,
    third_arrive_shop = 22,
    third_delivering = 23,
};

// The four tab groups of the order board, in the order they are searched.
enum class OrderGroup { Pending, Vehicle, Rider, Third };

// One row of the status table: a tab of the board.
struct OrderStatusInfo
{
    OrderStatus status;
    OrderGroup group;
    const char *tabTitle;
    // Handed to the order detail opened from this tab; absent where the tab has no such flag.
    std::optional<bool> showRepair;
    std::optional<bool> abnormal;
};

[[nodiscard]] constexpr int statusCode(OrderStatus status)
{
    return static_cast<int>(status);
}

// The status with that code; nothing for a code no status has.
[[nodiscard]] std::optional<OrderStatus> orderStatusFromCode(qint64 code);

// All sixteen in declaration order.
[[nodiscard]] const QList<OrderStatus> &allOrderStatuses();

// The table row of a status.
[[nodiscard]] const OrderStatusInfo &orderStatusInfo(OrderStatus status);
[[nodiscard]] OrderGroup orderGroupOf(OrderStatus status);
// "待处理订单", "无人车订单", "骑手订单", "第三方订单".
[[nodiscard]] QString orderGroupTitle(OrderGroup group);
// The tabs of a group, in table order.
[[nodiscard]] QList<OrderStatus> orderGroupStatuses(OrderGroup group);
[[nodiscard]] QString orderTabTitle(OrderStatus status);
// The tabs whose orders are shown inside one card per vehicle (10 to 14, not 15).
[[nodiscard]] bool isVehicleTab(OrderStatus status);
