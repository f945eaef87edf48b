#pragma once

#include "app/data/models/order_detail.h"
#include "app/data/models/task_model.h"

#include <QString>
#include <QVariantList>

// What the order detail page shows, as plain lists its view draws: the rules
// live here so that they can be checked without drawing.
namespace OrderDetailLayout {

constexpr qint64 boxOrderOrigin = 1010;
constexpr qint64 cancellableOrigin = 4;
// An abnormal report's header of this category is a pick-up exception.
constexpr qint64 pickupException = 1;
// A content longer than this opens in a dialog.
constexpr int shortContentLength = 10;

[[nodiscard]] bool isBoxOrder(const TaskModel &task);

// The action buttons in order, each {name, label}; name is the controller's operation.
[[nodiscard]] QVariantList actions(const TaskModel &task, const OrderDetail &detail, bool cancelThird,
                                   bool showRepair, bool abnormal);

// The items between the goods and the action row, top to bottom. Each has a
// "type": "gap"; "locationLink"; "receiver" {name, mobile}; "row" {label,
// value, showCopy, tail (absent for none), callName, callNumber (absent: the
// tail does nothing)}; "header" {headerType (absent for the delivery block),
// title, icon, overflow, content, longContent}; "caption" {text}; "photos" {images}.
[[nodiscard]] QVariantList rows(const TaskModel &task, const OrderDetail &detail);

// The goods lines shown: each {name, spec, amount}.
[[nodiscard]] QVariantList goodsLines(const OrderDetail &detail, bool collapsed);
// The toggle under the goods; empty when the list has fewer than two lines.
[[nodiscard]] QString goodsToggleText(const OrderDetail &detail, bool collapsed);

} // namespace OrderDetailLayout
