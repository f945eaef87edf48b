#include "app/data/models/order_status.h"
#include "app/data/models/task_model.h"
#include "app/data/models/vehicle_state_model.h"
#include "app/widgets/order_card.h"
#include "app/widgets/task_list_model.h"
#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "support/board_flow.h"
#include "support/flow.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QJsonObject boardTab(Flow &flow, OrderStatus status)
{
    return flow.standin
        .post(QString::fromLatin1(RealTimeOrdersController::listPath),
              QJsonDocument(QJsonObject{{u"status"_s, statusCode(status)}}).toJson())
        .toObject();
}

QList<qint64> boardOrderIds(Flow &flow, OrderStatus status)
{
    QList<qint64> ids;
    for (const QJsonValue &order : boardTab(flow, status).value(u"orders"_s).toArray())
        ids.append(order.toObject().value(u"id"_s).toInteger());
    return ids;
}

QList<qint64> shownIds(const TaskListModel *list)
{
    QList<qint64> ids;
    for (const TaskModel &task : list->tasks())
        ids.append(task.id.value_or(-1));
    return ids;
}

// The stand-in's live order `id` as it stands.
QJsonObject liveOrder(Flow &flow, qint64 id)
{
    for (const QJsonValue &order : flow.standin.get(u"/standin/orders"_s)[u"live"_s].toArray()) {
        if (order[u"id"_s].toInteger() == id)
            return order.toObject();
    }
    return {};
}

// The first vehicle card of the board's tab whose banner has (or has not) a transfer task.
int vehicleCardWithTask(const RealTimeOrdersController *board, bool withTask)
{
    const VehicleCardModel *cards = board->vehicleCards();
    for (int i = 0; i < cards->rowCount(); ++i) {
        const VehicleCardModel::Card *card = cards->card(i);
        if (!card || !card->banner)
            continue;
        const bool hasTask = card->banner->extraData && card->banner->extraData->transferTask;
        if (hasTask == withTask)
            return i;
    }
    return -1;
}

// Taps the "修改" of vehicle card `index` on the board's tab.
bool tapModify(Flow &flow, int index)
{
    QQuickItem *card = nullptr;
    if (!QTest::qWaitFor([&] {
            QQuickItem *top = flow.restingTop();
            return top && (card = flow.find(u"vehicleCard%1"_s.arg(index), top));
        }))
        return false;
    QQuickItem *modify = flow.find(u"modifyButton"_s, card);
    if (!modify || !flow.reveal(modify))
        return false;
    flow.tapItem(modify);
    return true;
}

} // namespace

// The board's own pages in the whole app against the stand-in, reached as a
// user reaches them (the statistics tab's cell, then the order's card or the
// vehicle's strip) and worked by taps and keys.
class TstDispatchFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatchAnOrderThenChangeATransfer();
    void moveAVehiclesOrders();
    void rebindAButlerFromTheBoard();
};

void TstDispatchFlow::dispatchAnOrderThenChangeATransfer()
{
    Flow flow;
    QVERIFY(flow.startSignedIn(u"13800000001"_s));

    // The 台面订单 cell opens the board on that tab; an order's "派单" opens its dispatch page.
    RealTimeOrdersController *board = BoardFlow::open(flow, u"cell-待处理订单-台面订单"_s);
    QVERIFY(board);
    QCOMPARE(board->status(), statusCode(OrderStatus::pending));
    QTRY_VERIFY(board->currentList()->count() > 0);
    const TaskModel order = board->currentList()->at(0);
    QVERIFY(boardOrderIds(flow, OrderStatus::pending).contains(*order.id));
    const PageResults dispatched(flow.app->navigator, Page::DispatchOrder);
    QVERIFY(BoardFlow::tapOrder(flow, *order.id, u"actionButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::DispatchOrder));

    // The waiting rider comes first.
    QVERIFY(flow.tap(u"riderRow0"_s));
    QTRY_COMPARE(flow.textOf(u"dispatchButtonText"_s), u"派单给陈静"_s);
    QVERIFY(flow.tap(u"dispatchButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ReassignReasonPick"_s);
    QVERIFY(flow.tap(u"reason-1"_s));
    QVERIFY(flow.tap(u"reasonRemark"_s));
    QTRY_VERIFY(flow.find(u"reasonRemark"_s)->hasActiveFocus());
    flow.type(u"on the way"_s);
    QVERIFY(flow.tap(u"reasonConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QCOMPARE(flow.textOf(u"confirmDialogText"_s), u"确定要将"_s + *order.title + u"派给陈静"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));

    // The sheet and the page close with true; the board loads its tab again, without the order.
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab, Page::RealTimeOrders}));
    QCOMPARE(dispatched.results, QVariantList{true});
    QTRY_VERIFY(!shownIds(board->currentList()).contains(*order.id));
    QVERIFY(!boardOrderIds(flow, OrderStatus::pending).contains(*order.id));
    QVERIFY(boardOrderIds(flow, OrderStatus::taking).contains(*order.id));

    // The 在途中 cell: the vehicle whose banner carries a transfer task; its
    // strip's "修改" opens the change page with the task.
    QVERIFY(flow.tap(u"backArrow"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    board = BoardFlow::open(flow, u"cell-无人车订单-在途中"_s);
    QVERIFY(board);
    QVERIFY(board->vehicleTab());
    QTRY_VERIFY(vehicleCardWithTask(board, true) >= 0);
    const int card = vehicleCardWithTask(board, true);
    const TransferTask task = *board->vehicleCards()->card(card)->banner->extraData->transferTask;
    QVERIFY(task.toVehicleName != u"ZB-02"_s);
    const PageResults changed(flow.app->navigator, Page::TransferTaskModify);
    QVERIFY(tapModify(flow, card));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::TransferTaskModify));
    QVERIFY(flow.tap(u"tab1"_s));
    QTRY_VERIFY(flow.find(u"vehicleRow1"_s));
    QTRY_VERIFY(qFuzzyIsNull(flow.find(u"vehicleRow1"_s)->mapToScene({0, 0}).x()));
    QVERIFY(flow.tap(u"vehicleRow1"_s));
    QVERIFY(flow.tap(u"confirmButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QCOMPARE(flow.textOf(u"confirmDialogText"_s), u"确认要订单转移任务目标车辆更改为402"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab, Page::RealTimeOrders}));
    QCOMPARE(changed.results, QVariantList{true});

    // The stand-in keeps the new vehicle, and the board, loaded again, names it on the strip.
    std::optional<QString> target;
    for (const QJsonValue &banner : boardTab(flow, OrderStatus::arriving).value(u"vehicles"_s).toArray()) {
        const auto state = VehicleStateModel::fromJson(banner.toObject());
        if (state && state->vehicleId == task.fromVehicleId && state->extraData &&
            state->extraData->transferTask)
            target = state->extraData->transferTask->toVehicleName;
    }
    QCOMPARE(target, u"ZB-02"_s);
    const QString strip = u"将本车全部订单转移到"_s + OrderCard::vehicleShortName(u"ZB-02"_s) + u"车"_s;
    QTRY_VERIFY(Find::items(flow.restingTop(), [&strip](QQuickItem *item) {
                    return item->objectName() == u"transferText"_s &&
                           item->property("text").toString() == strip;
                }).size() == 1);
    QVERIFY(flow.finish());
}

// The vehicle-move page: a vehicle on its way without a transfer task; its
// strip's "修改" moves all its orders to another vehicle.
void TstDispatchFlow::moveAVehiclesOrders()
{
    Flow flow;
    QVERIFY(flow.startSignedIn(u"13800000001"_s));

    RealTimeOrdersController *board = BoardFlow::open(flow, u"cell-无人车订单-在途中"_s);
    QVERIFY(board);
    QTRY_VERIFY(vehicleCardWithTask(board, false) >= 0);
    const int card = vehicleCardWithTask(board, false);
    const VehicleStateModel banner = *board->vehicleCards()->card(card)->banner;
    QVERIFY(!board->vehicleCards()->card(card)->rows.isEmpty());
    const TaskModel carried = board->currentList()->at(board->vehicleCards()->card(card)->rows.first());
    const QString from = carried.vehicleName.value_or(QString());
    QVERIFY(!from.isEmpty());
    QCOMPARE(liveOrder(flow, *carried.id).value(u"vehicleName"_s).toString(), from);

    const PageResults moved(flow.app->navigator, Page::RecordTransfer);
    QVERIFY(tapModify(flow, card));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RecordTransfer));
    QCOMPARE(flow.app->navigator.top()->arguments.value(u"currentVehicleId"_s).toLongLong(),
             *banner.vehicleId);
    // The other vehicles only; nothing chosen, the button does nothing.
    QTRY_VERIFY(flow.find(u"vehicleRow0"_s, flow.restingTop()));
    QVERIFY(flow.tap(u"confirmButton"_s));
    QVERIFY(flow.nextFrame());
    QCOMPARE(flow.app->navigator.topPage(), viewOf(Page::RecordTransfer));
    QVERIFY(flow.tap(u"vehicleRow0"_s));
    QVERIFY(flow.tap(u"confirmButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QCOMPARE(flow.textOf(u"confirmDialogText"_s), u"确认已经完成此次转移?"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));

    // Closed with true: the stand-in moved the order, and the board loads its tab again.
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab, Page::RealTimeOrders}));
    QCOMPARE(moved.results, QVariantList{true});
    const QString to = liveOrder(flow, *carried.id).value(u"vehicleName"_s).toString();
    QVERIFY(!to.isEmpty() && to != from);
    QTRY_VERIFY(BoardFlow::order(flow, *carried.id));
    QVERIFY(flow.finish());
}

// A loaded order's "改派" on the board picks another butler.
void TstDispatchFlow::rebindAButlerFromTheBoard()
{
    Flow flow;
    QVERIFY(flow.startSignedIn(u"13800000001"_s));

    RealTimeOrdersController *board = BoardFlow::open(flow, u"cell-无人车订单-已装车"_s);
    QVERIFY(board);
    QCOMPARE(board->status(), statusCode(OrderStatus::loaded));
    QTRY_VERIFY(board->currentList()->count() > 0);
    // An order of its own (a box's row offers no button).
    const QList<TaskModel> &loaded = board->currentList()->tasks();
    const auto single = std::find_if(loaded.cbegin(), loaded.cend(),
                                     [](const TaskModel &task) { return !OrderCard::isBoxOrder(task); });
    QVERIFY(single != loaded.cend());
    const TaskModel order = *single;
    const PageResults rebound(flow.app->navigator, Page::SelectButler);
    QVERIFY(BoardFlow::tapOrder(flow, *order.id, u"actionButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::SelectButler));

    QTRY_VERIFY(flow.find(u"butlerRow0"_s, flow.restingTop()));
    QVERIFY(flow.tap(u"confirmButton"_s)); // nothing chosen: nothing happens
    QVERIFY(flow.nextFrame());
    QCOMPARE(flow.app->navigator.topPage(), viewOf(Page::SelectButler));
    const QString butler = flow.find(u"butlerName"_s, flow.find(u"butlerRow0"_s, flow.restingTop()))
                               ->property("text")
                               .toString();
    QVERIFY(!butler.isEmpty());
    QVERIFY(flow.tap(u"butlerRow0"_s));
    QVERIFY(flow.tap(u"confirmButton"_s));

    // Closed with true: the stand-in has the butler on the order, and the board shows it.
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab, Page::RealTimeOrders}));
    QCOMPARE(rebound.results, QVariantList{true});
    QCOMPARE(liveOrder(flow, *order.id).value(u"butlerName"_s).toString(), butler);
    const auto shownButler = [&] {
        QQuickItem *part = flow.find(u"butlerPart"_s, BoardFlow::order(flow, *order.id));
        QQuickItem *name = part ? flow.find(u"personName"_s, part) : nullptr;
        return name ? name->property("text").toString() : QString();
    };
    QTRY_COMPARE(shownButler(), butler);
    QVERIFY(flow.finish());
}

STATION_TEST_MAIN(TstDispatchFlow)
#include "tst_dispatch_flow.moc"
