#pragma once

#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "support/flow.h"

#include <QList>
#include <QQuickItem>
#include <QString>

// The order board in a flow, reached as a user reaches it: a counter cell of the statistics tab
// opens it on that cell's status, and an order is found on it by its id.
//
//     RealTimeOrdersController *board = BoardFlow::open(flow, u"cell-待处理订单-台面订单"_s);
//     QVERIFY(board);
//     QVERIFY(BoardFlow::tapOrder(flow, 1001, u"actionButton"_s)); // 派单
namespace BoardFlow {

// Taps the statistics cell `cell` and waits until the board rests with its first answer.
RealTimeOrdersController *open(Flow &flow, const QString &cell);
// The card of order `orderId` on the board's tab on screen, or its row in a vehicle's card; null
// when the tab does not show it.
QQuickItem *order(Flow &flow, qint64 orderId);
// Taps the control named `control` of the order's card (the card itself when empty), scrolled on
// screen first.
bool tapOrder(Flow &flow, qint64 orderId, const QString &control = {});
// Taps each of `cards` in turn, going back to `page` after each: each must open the order detail of
// the order of the same place in `orders`. Empty, or what went wrong.
QString openEach(Flow &flow, const QList<QQuickItem *> &cards, const QList<qint64> &orders,
                 const QString &page);

} // namespace BoardFlow
