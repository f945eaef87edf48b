#pragma once

#include <QList>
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

[[nodiscard]] constexpr int statusCode(OrderStatus status)
{
    return static_cast<int>(status);
}

// The status with that code; nothing for a code no status has.
[[nodiscard]] std::optional<OrderStatus> orderStatusFromCode(qint64 code);

// All sixteen in declaration order.
[[nodiscard]] const QList<OrderStatus> &allOrderStatuses();
