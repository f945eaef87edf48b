#include "app/data/models/order_status.h"
#include "app/data/models/task_model.h"
#include "app/data/models/vehicle_state_model.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QJsonObject boardTab(Flow &flow, OrderStatus status)
{
    return flow.standin
        .post(u"/shop/order/list_info"_s,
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

} // namespace

// The dispatch and transfer pages in the whole app against the stand-in,
// opened as the order board opens them, worked by taps and keys.
class TstDispatchFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatchAnOrderThenChangeATransfer();
};

void TstDispatchFlow::dispatchAnOrderThenChangeATransfer()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));

    // An order of the board's 台面订单 tab; the board opens the page with it in the app.
    const QJsonArray counter = boardTab(flow, OrderStatus::pending).value(u"orders"_s).toArray();
    QVERIFY(!counter.isEmpty());
    const TaskModel order = TaskModel::fromJson(counter.first().toObject());
    QVariantList results;
    flow.app->navigator.to(Page::DispatchOrder, {{u"model"_s, QVariant::fromValue(order)}},
                           [&results](const QVariant &result) { results.append(result); });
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

    // The sheet and the page close with true; the board's tab no longer lists the order.
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QCOMPARE(results, QVariantList{true});
    QVERIFY(!boardOrderIds(flow, OrderStatus::pending).contains(*order.id));
    QVERIFY(boardOrderIds(flow, OrderStatus::taking).contains(*order.id));

    // The 在途中 tab: the vehicle whose banner carries a transfer task; its
    // strip's "修改" opens the change page with the task.
    std::optional<TransferTask> task;
    for (const QJsonValue &banner : boardTab(flow, OrderStatus::arriving).value(u"vehicles"_s).toArray()) {
        if (const auto state = VehicleStateModel::fromJson(banner.toObject());
            state && state->extraData && state->extraData->transferTask)
            task = state->extraData->transferTask;
    }
    QVERIFY(task);
    QVERIFY(task->toVehicleName != u"ZB-02"_s);
    results.clear();
    flow.app->navigator.to(Page::TransferTaskModify, {{u"transferTask"_s, QVariant::fromValue(*task)}},
                           [&results](const QVariant &result) { results.append(result); });
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::TransferTaskModify));
    QVERIFY(flow.tap(u"tab1"_s));
    QTRY_VERIFY(flow.find(u"vehicleRow1"_s));
    QTRY_VERIFY(qFuzzyIsNull(flow.find(u"vehicleRow1"_s)->mapToScene({0, 0}).x()));
    QVERIFY(flow.tap(u"vehicleRow1"_s));
    QVERIFY(flow.tap(u"confirmButton"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QCOMPARE(flow.textOf(u"confirmDialogText"_s), u"确认要订单转移任务目标车辆更改为402"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QCOMPARE(results, QVariantList{true});

    // The strip names the new vehicle.
    std::optional<QString> target;
    for (const QJsonValue &banner : boardTab(flow, OrderStatus::arriving).value(u"vehicles"_s).toArray()) {
        const auto state = VehicleStateModel::fromJson(banner.toObject());
        if (state && state->vehicleId == task->fromVehicleId && state->extraData &&
            state->extraData->transferTask)
            target = state->extraData->transferTask->toVehicleName;
    }
    QCOMPARE(target, u"ZB-02"_s);
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
    flow.app->socketIoService.disconnect();
    QVERIFY(flow.settle());
}

STATION_TEST_MAIN(TstDispatchFlow)
#include "tst_dispatch_flow.moc"
