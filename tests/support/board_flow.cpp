/*
 * Drives the order board through a Flow as a user would. open() taps a statistics cell, waits for
 * the board page to rest on top of the navigator, then waits for the board's controller to report
 * a successful load. order() polls the resting top entry for an order's card, and tapOrder()
 * builds on it to reveal and tap that card or one of its controls. openEach() checks that cards
 * lead to the right order details and that each detail goes back. Every wait uses
 * QTest::qWaitFor's default timeout, and each helper reports failure as null, false or a message
 * instead of asserting.
 */
#include "support/board_flow.h"

#include "app/widgets/order_card.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"

#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace BoardFlow {

RealTimeOrdersController *open(Flow &flow, const QString &cell)
{
    Navigator &navigator = flow.app->navigator;
    // Both the page change and the resting entry are needed, so that the controller is looked up
    // only after the board has fully landed.
    if (!flow.tap(cell) || !QTest::qWaitFor([&] {
            return navigator.topPage() == viewOf(Page::RealTimeOrders) && flow.restingTop();
        }))
        return nullptr;
    // Null when the container has no board controller or the first load never reaches Success
    // within the wait.
    auto *board = flow.app->container.find<RealTimeOrdersController>();
    const bool loaded =
        board && QTest::qWaitFor([board] { return board->loadState() == LoadState::Success; });
    return loaded ? board : nullptr;
}

QQuickItem *order(Flow &flow, qint64 orderId)
{
    // Matches board cards (names starting with "orderCard") and vehicle rows, and compares the id
    // of the OrderCardContent held in their "card" property.
    const auto shows = [orderId](QObject *object) {
        const QString name = object->objectName();
        if (!name.startsWith(u"orderCard"_s) && name != u"vehicleOrderRow"_s)
            return false;
        return object->property("card").value<OrderCardContent>().id == orderId;
    };
    QQuickItem *found = nullptr;
    (void)QTest::qWaitFor([&] {
        found = qobject_cast<QQuickItem *>(Find::breadthFirst(flow.restingTop(), shows, true));
        return found != nullptr;
    });
    return found;
}

bool tapOrder(Flow &flow, qint64 orderId, const QString &control)
{
    if (!QTest::qWaitFor([&flow] { return flow.restingTop(); }))
        return false;
    QQuickItem *row = order(flow, orderId);
    // An empty control name taps the row itself; a missing row makes the target null, so the tap
    // fails.
    QQuickItem *target = row && !control.isEmpty() ? flow.find(control, row) : row;
    if (!target || !flow.reveal(target))
        return false;
    flow.tapItem(target);
    return true;
}

QString openEach(Flow &flow, const QList<QQuickItem *> &cards, const QList<qint64> &orders,
                 const QString &page)
{
    // Cards and orders are paired by index; orders.value(k) gives 0 past its end, so an extra card
    // shows up as a mismatch, e.g. "card 2 opens order 1005, not 0".
    for (qsizetype k = 0; k < cards.size(); ++k) {
        flow.tapItem(cards.at(k));
        if (!QTest::qWaitFor([&] { return flow.app->navigator.topPage() == viewOf(Page::OrderDetail); }))
            return u"card %1 opens no detail"_s.arg(k);
        const auto opened = flow.app->navigator.top()->arguments.value(u"taskModel"_s).value<TaskModel>();
        if (opened.id != orders.value(k))
            return u"card %1 opens order %2, not %3"_s.arg(k).arg(opened.id.value_or(0)).arg(orders.value(k));
        if (!flow.app->navigator.back() ||
            !QTest::qWaitFor([&] { return flow.restingTop() && flow.app->navigator.topPage() == page; }))
            return u"card %1's detail does not go back"_s.arg(k);
    }
    // An empty string means every card opened its order and came back.
    return {};
}

} // namespace BoardFlow
