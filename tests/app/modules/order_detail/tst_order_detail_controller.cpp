/*
 * Exercises OrderDetailController through OpenedPage on a TestApp whose api answers and navigator
 * are faked. A page opened with taskModel alone loads the detail from OrderDetailOpener::path; one
 * given orderDetail too sends no request. The action row is compared as label lists against
 * taskStatus, orderFinishTime, originType, isAddressModifyAble and the cancelThird, showRepair and
 * abnormal arguments. runAction either shows a ConfirmDialog whose confirm sends a request, or
 * pushes a page. The page's results and the navigator stack show whether it closed with true, and
 * app.toasts holds the messages shown.
 */
#include "app/modules/order_detail/controllers/order_detail_controller.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "app/utils/order_detail_opener.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A detail answer (flat, as "/order/detail" gives it) of an order still to be dispatched.
QVariantMap detailAnswer(const QVariantMap &overrides = {})
{
    // The base order is dispatchable: taskStatus 0, originType 1, and both locations set.
    QVariantMap answer{
        {u"id"_s, 1001},
        {u"title"_s, u"#12 望京花园"_s},
        {u"serial"_s, u"SN1001"_s},
        {u"taskStatus"_s, 0},
        {u"originType"_s, 1},
        {u"receiverName"_s, u"张三"_s},
        {u"receiverMobile"_s, u"13900000000"_s},
        {u"deliveryLocation"_s, QVariantMap{{u"lat"_s, 39.99}, {u"lng"_s, 116.47}}},
        {u"orderLocation"_s, QVariantMap{{u"lat"_s, 39.98}, {u"lng"_s, 116.46}}},
    };
    // A null override removes the key, so {{"deliveryLocation", QVariant()}} gives an answer
    // without one; any other value replaces or adds it.
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        if (it.value().isNull())
            answer.remove(it.key());
        else
            answer.insert(it.key(), it.value());
    }
    return answer;
}

OrderDetail detailOf(const QVariantMap &answer)
{
    // Tests parse the same map both as OrderDetail and as TaskModel, so the two arguments agree.
    return OrderDetail::fromJson(QJsonObject::fromVariantMap(answer));
}

TaskModel taskOf(const QVariantMap &answer)
{
    return TaskModel::fromJson(QJsonObject::fromVariantMap(answer));
}

QStringList labels(const QList<OrderDetailLayout::Action> &actions)
{
    // Only labels are compared, in their order.
    QStringList out;
    for (const OrderDetailLayout::Action &action : actions)
        out << action.label;
    return out;
}

ConfirmDialogState *topDialog(TestApp &app)
{
    // Gives null when no dialog is on top, so a QVERIFY on it catches an action that pushed
    // nothing.
    if (app.navigator.topPage() != u"ConfirmDialog"_s)
        return nullptr;
    return handleOf<ConfirmDialogState>(app.navigator);
}

} // namespace

class TstOrderDetailController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void actionRow_data();
    void actionRow();
    void loadReplacesTheOrder();
    void failedLoadLeavesActionsWithoutDetail();
    void actionsConfirmThenClose_data();
    void actionsConfirmThenClose();
    void dispatchResult_data();
    void dispatchResult();
    void correctionReloadsOnTrue();
    void pagesOpened();
};

void TstOrderDetailController::actionRow_data()
{
    QTest::addColumn<QVariantMap>("answer");
    QTest::addColumn<bool>("cancelThird");
    QTest::addColumn<bool>("showRepair");
    QTest::addColumn<bool>("abnormal");
    QTest::addColumn<QStringList>("expected");

    // Only taskStatus differs from the base answer.
    const auto status = [](int s) { return detailAnswer({{u"taskStatus"_s, s}}); };
    QTest::newRow("0 dispatches") << status(0) << false << false << false << QStringList{u"派单"_s};
    QTest::newRow("6 dispatches") << status(6) << false << false << false << QStringList{u"派单"_s};
    // Statuses 0 and 6 dispatch, 1, 5, 10 and 11 reassign, and 2 shows neither.
    for (int s : {1, 5, 10, 11})
        QTest::addRow("%d reassigns", s) << status(s) << false << false << false << QStringList{u"改派"_s};
    QTest::newRow("2 neither") << status(2) << false << false << false << QStringList();
    // A finish time hides both, even at status 5.
    QTest::newRow("finished neither")
        << detailAnswer({{u"taskStatus"_s, 5}, {u"orderFinishTime"_s, 1700000000}}) << false << false << false
        << QStringList();
    // The key alone marks the order finished, even with the value 0.
    QTest::newRow("finish time 0 counts as finished")
        << detailAnswer({{u"orderFinishTime"_s, 0}}) << false << false << false << QStringList();
    // Order of the row: cancel assignment (cancelThird), location fix (isAddressModifyAble),
    // dispatch (status 0), self-pick finish (showRepair).
    QTest::newRow("everything at once")
        << detailAnswer({{u"isAddressModifyAble"_s, true}}) << true << true << false
        << QStringList{u"取消分配"_s, u"位置修正"_s, u"派单"_s, u"自提完成"_s};
    // Cancelling the order needs both the abnormal tab and originType 4.
    QTest::newRow("abnormal tab, originType 4") << detailAnswer({{u"taskStatus"_s, 2}, {u"originType"_s, 4}})
                                                << false << true << true << QStringList{u"取消订单"_s};
    QTest::newRow("abnormal tab, other origin") << status(2) << false << true << true << QStringList();
    QTest::newRow("originType 4 off the abnormal tab")
        << detailAnswer({{u"taskStatus"_s, 2}, {u"originType"_s, 4}}) << false << false << false
        << QStringList();
    // originType 1010 hides every action whatever the flags.
    QTest::newRow("box order shows nothing")
        << detailAnswer({{u"originType"_s, 1010}, {u"isAddressModifyAble"_s, true}}) << true << true << false
        << QStringList();
}

// Opened with "orderDetail": nothing is loaded and the rules follow that detail at once.
void TstOrderDetailController::actionRow()
{
    QFETCH(QVariantMap, answer);
    QFETCH(bool, cancelThird);
    QFETCH(bool, showRepair);
    QFETCH(bool, abnormal);
    QFETCH(QStringList, expected);

    TestApp app;
    // Given the detail, the page asks for none.
    std::optional<OpenedPage<OrderDetailController>> opened;
    // startsNoRequest fails the check if opening sends any api call.
    QVERIFY(app.startsNoRequest([&] {
        opened.emplace(app, Page::OrderDetail,
                       QVariantMap{{u"taskModel"_s, QVariant::fromValue(taskOf(answer))},
                                   {u"orderDetail"_s, QVariant::fromValue(detailOf(answer))},
                                   {u"cancelThird"_s, cancelThird},
                                   {u"showRepair"_s, showRepair},
                                   {u"abnormal"_s, abnormal}});
    }));
    QCOMPARE(labels(opened->controller.actions()), expected);
}

void TstOrderDetailController::loadReplacesTheOrder()
{
    TestApp app;
    // The loaded answer differs from the row in title and status, so the test can see it replace
    // the row.
    app.api.ok(OrderDetailOpener::path, detailAnswer({{u"title"_s, u"新标题"_s}, {u"taskStatus"_s, 5}}));
    TaskModel row;
    row.id = 1001;
    row.title = u"旧标题"_s;
    // A board row as the lists share it.
    OpenedPage<OrderDetailController> opened(
        app, Page::OrderDetail, {{u"taskModel"_s, QVariant::fromValue(std::make_shared<TaskModel>(row))}});
    QSignalSpy changed(&opened.controller, &OrderDetailController::detailChanged);
    // Before the answer arrives there is no detail and so no action.
    QVERIFY(labels(opened.controller.actions()).isEmpty());
    // One detailChanged, when the load completes.
    QTRY_COMPARE(changed.size(), 1);
    // The request's orderId is the row's id.
    QCOMPARE(app.api.last(OrderDetailOpener::path).param(u"orderId"_s), u"1001"_s);
    // The loaded title replaces both taskModel and card titles.
    QCOMPARE(opened.controller.taskModel().title, u"新标题"_s);
    QCOMPARE(opened.controller.card().title, u"新标题"_s);
    QCOMPARE(opened.controller.detail().taskStatus, 5);
    // Status 5 from the answer gives reassign.
    QCOMPARE(labels(opened.controller.actions()), QStringList{u"改派"_s});
}

void TstOrderDetailController::failedLoadLeavesActionsWithoutDetail()
{
    TestApp app;
    // The failure message is shown as the toast.
    app.api.fail(OrderDetailOpener::path, 1, u"订单不存在"_s);
    TaskModel row;
    row.id = 1001;
    row.title = u"旧标题"_s;
    OpenedPage<OrderDetailController> opened(
        app, Page::OrderDetail,
        {{u"taskModel"_s, QVariant::fromValue(row)}, {u"cancelThird"_s, true}, {u"showRepair"_s, true}});
    QTRY_COMPARE(app.toasts, QStringList{u"订单不存在"_s});
    QCOMPARE(opened.controller.taskModel().title, u"旧标题"_s);
    // The detail stays default-constructed after the failed load.
    QCOMPARE(opened.controller.detail(), OrderDetail());
    // Without a detail, the flags still give cancel-assign and self-pick finish, but neither
    // dispatch nor reassign.
    QCOMPARE(labels(opened.controller.actions()), (QStringList{u"取消分配"_s, u"自提完成"_s}));
    // A failed load leaves the page open.
    QVERIFY(app.navigator.contains(opened.entry));
}

void TstOrderDetailController::actionsConfirmThenClose_data()
{
    QTest::addColumn<OrderDetailOperation::Operation>("action");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("succeeds");

    const struct
    {
        const char *name;
        OrderDetailOperation::Operation action;
        const char *question, *path;
    } actions[] = {
        {"cancelThirdAssign", OrderDetailOperation::CancelThirdAssign, "确认取消分配给第三方?",
         OrderDetailController::cancelExternalPath},
        {"cancelOrder", OrderDetailOperation::CancelOrder, "确认取消#12 望京花园?",
         OrderDetailController::abnormalCancelPath},
        {"selfPickFinish", OrderDetailOperation::SelfPickFinish, "确认商品已经被用户自提?",
         OrderDetailController::selfTakenPath},
    };
    // Three confirmed actions, each with success and failure, make six rows.
    for (const auto &a : actions) {
        for (bool succeeds : {true, false}) {
            QTest::addRow("%s %s", a.name, succeeds ? "done" : "refused")
                << a.action << QString::fromUtf8(a.question) << QString::fromLatin1(a.path) << succeeds;
        }
    }
}

void TstOrderDetailController::actionsConfirmThenClose()
{
    QFETCH(OrderDetailOperation::Operation, action);
    QFETCH(QString, question);
    QFETCH(QString, path);
    QFETCH(bool, succeeds);

    TestApp app;
    if (succeeds)
        app.api.ok(path);
    else
        app.api.fail(path, 1, u"操作失败"_s);
    // originType 4 lets cancel-order appear when abnormal is set.
    const QVariantMap answer = detailAnswer({{u"originType"_s, 4}, {u"taskStatus"_s, 20}});
    OpenedPage<OrderDetailController> opened(
        app, Page::OrderDetail,
        {{u"taskModel"_s, QVariant::fromValue(taskOf(answer))},
         {u"orderDetail"_s, QVariant::fromValue(detailOf(answer))},
         {u"cancelThird"_s, true},
         {u"abnormal"_s, action == OrderDetailOperation::CancelOrder},
         {u"showRepair"_s, action == OrderDetailOperation::SelfPickFinish}});

    opened.controller.runAction(action);
    ConfirmDialogState *dialog = topDialog(app);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), u"提示"_s);
    // The cancel-order question includes the order title from the answer.
    QCOMPARE(dialog->content(), question);
    // "取消" sends nothing.
    QVERIFY(app.startsNoRequest([&] { dialog->cancel(); }));

    // After a cancel, the same action opens the dialog again.
    opened.controller.runAction(action);
    dialog = topDialog(app);
    QVERIFY(dialog);
    dialog->confirm();
    QVERIFY(app.api.waitFor(path));
    QCOMPARE(app.api.last(path).param(u"orderId"_s), u"1001"_s);
    if (succeeds) {
        // On success the page closes with true, toasts once and leaves MainTab alone on the stack.
        QTRY_COMPARE(opened.results, QVariantList{true});
        QCOMPARE(app.toasts, QStringList{u"操作完成"_s});
        QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    } else {
        QTRY_COMPARE(app.toasts, QStringList{u"操作失败"_s});
        QVERIFY(opened.results.isEmpty());
        QCOMPARE(app.navigator.topPage(), viewOf(Page::OrderDetail));
        // The page stays usable: a second try goes out.
        opened.controller.runAction(action);
        topDialog(app)->confirm();
        QVERIFY(app.api.waitFor(path, 2));
    }
}

void TstOrderDetailController::dispatchResult_data()
{
    QTest::addColumn<QVariant>("result");
    QTest::addColumn<bool>("closes");
    QTest::newRow("true closes") << QVariant(true) << true;
    QTest::newRow("back arrow keeps") << QVariant() << false;
    QTest::newRow("false keeps") << QVariant(false) << false;
}

void TstOrderDetailController::dispatchResult()
{
    QFETCH(QVariant, result);
    QFETCH(bool, closes);

    TestApp app;
    // An earlier dispatch page's controller, still registered.
    app.container.lazyPut(u"DispatchOrderController"_s, [] { return new QObject; });
    const QVariantMap answer = detailAnswer({{u"taskStatus"_s, 1}});
    OpenedPage<OrderDetailController> opened(app, Page::OrderDetail,
                                             {{u"taskModel"_s, QVariant::fromValue(taskOf(answer))},
                                              {u"orderDetail"_s, QVariant::fromValue(detailOf(answer))}});
    opened.controller.runAction(OrderDetailOperation::DispatchOrder);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::DispatchOrder));
    QVERIFY(!app.container.isRegistered(u"DispatchOrderController"_s));
    // The dispatch page gets the task under "model".
    QCOMPARE(app.navigator.top()->arguments.value(u"model"_s).value<TaskModel>().id, 1001);

    // Only a true result closes the detail page; an empty or false one keeps it.
    app.navigator.back(result);
    if (closes) {
        QCOMPARE(opened.results, QVariantList{true});
        QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    } else {
        QVERIFY(opened.results.isEmpty());
        QCOMPARE(app.navigator.topPage(), viewOf(Page::OrderDetail));
    }
}

void TstOrderDetailController::correctionReloadsOnTrue()
{
    TestApp app;
    app.api.ok(OrderDetailOpener::path, detailAnswer({{u"isAddressModifyAble"_s, true}}));
    OpenedPage<OrderDetailController> opened(app, Page::OrderDetail,
                                             {{u"taskModel"_s, QVariant::fromValue(taskOf(detailAnswer()))}});
    QVERIFY(app.api.waitFor(OrderDetailOpener::path));
    QTRY_VERIFY(labels(opened.controller.actions()).contains(u"位置修正"_s));

    opened.controller.runAction(OrderDetailOperation::CorrectLocation);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::CorrectLocation));
    const QVariantMap arguments = app.navigator.top()->arguments;
    // The correction page starts from the delivery location (39.99), not the order location.
    QCOMPARE(arguments.value(u"location"_s).value<Location>().lat, 39.99);
    QCOMPARE(arguments.value(u"taskModel"_s).value<TaskModel>().id, 1001);
    // Coming back without a result does not reload.
    QVERIFY(app.startsNoRequest([&] { app.navigator.back(); }));

    opened.controller.runAction(OrderDetailOperation::CorrectLocation);
    // Coming back with true reloads the detail: a second request.
    app.navigator.back(true);
    QVERIFY(app.api.waitFor(OrderDetailOpener::path, 2));

    // Without a delivery location the tap does nothing.
    const QVariantMap unplaced =
        detailAnswer({{u"isAddressModifyAble"_s, true}, {u"deliveryLocation"_s, QVariant()}});
    // A second page on the same app, given its detail, so no load.
    OpenedPage<OrderDetailController> other(app, Page::OrderDetail,
                                            {{u"taskModel"_s, QVariant::fromValue(taskOf(unplaced))},
                                             {u"orderDetail"_s, QVariant::fromValue(detailOf(unplaced))}});
    QVERIFY(labels(other.controller.actions()).contains(u"位置修正"_s));
    other.controller.runAction(OrderDetailOperation::CorrectLocation);
    // The action stays in the row, but without a delivery location nothing is pushed.
    QCOMPARE(app.navigator.topPage(), viewOf(Page::OrderDetail));
}

void TstOrderDetailController::pagesOpened()
{
    TestApp app;
    const QVariantMap answer =
        detailAnswer({{u"finishedLocation"_s, QVariantMap{{u"lat"_s, 1.5}, {u"lng"_s, 2.5}}}});
    OpenedPage<OrderDetailController> opened(app, Page::OrderDetail,
                                             {{u"taskModel"_s, QVariant::fromValue(taskOf(answer))},
                                              {u"orderDetail"_s, QVariant::fromValue(detailOf(answer))}});
    OrderDetailController &c = opened.controller;

    c.goLocationMap();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::OrderLocationMap));
    QVariantMap arguments = app.navigator.top()->arguments;
    // location is the order location (39.98), finishedLocation comes from the answer, and
    // finalLocation is the delivery location (39.99).
    QCOMPARE(arguments.value(u"location"_s).value<Location>().lat, 39.98);
    QCOMPARE(arguments.value(u"finishedLocation"_s).value<Location>().lng, 2.5);
    QCOMPARE(arguments.value(u"finalLocation"_s).value<Location>().lat, 39.99);
    app.navigator.back();

    c.goDeliveryLog();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::DeliveryDetail));
    QCOMPARE(app.navigator.top()->arguments.value(u"model"_s).value<TaskModel>().id, 1001);
    app.navigator.back();

    // A photo listed twice opens the viewer at its first place.
    c.openPhoto({u"http://h/a.png"_s, u"http://h/b.png"_s, u"http://h/b.png"_s}, u"http://h/b.png"_s);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::SlidePhoto));
    arguments = app.navigator.top()->arguments;
    // Index 1 is the first place "b.png" appears, and the list is passed with its duplicate.
    QCOMPARE(arguments.value(u"index"_s).toInt(), 1);
    QCOMPARE(arguments.value(u"images"_s).toStringList().size(), 3);
    app.navigator.back();

    // A call asks first; without a number nothing happens.
    c.call(u"张三"_s, QString());
    // No number: no dialog is shown.
    QCOMPARE(app.navigator.topPage(), viewOf(Page::OrderDetail));
    c.call(u"张三"_s, u"13900000000"_s);
    QVERIFY(topDialog(app));
    QCOMPARE(topDialog(app)->content(), u"拨打电话给张三"_s);
    // The call dialog is dismissed through back.
    app.navigator.back();

    // A long header content opens in a dialog with one button.
    c.showContent(u"妥投异常"_s, u"收件人电话无人接听多次"_s);
    QVERIFY(topDialog(app));
    QCOMPARE(topDialog(app)->title(), u"妥投异常"_s);
    // showCancel false means the dialog has a single button.
    QVERIFY(!topDialog(app)->showCancel());
    topDialog(app)->confirm();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::OrderDetail));

    // Location map without an order location: nothing.
    const QVariantMap unplaced = detailAnswer({{u"orderLocation"_s, QVariant()}});
    OpenedPage<OrderDetailController> other(app, Page::OrderDetail,
                                            {{u"taskModel"_s, QVariant::fromValue(taskOf(unplaced))},
                                             {u"orderDetail"_s, QVariant::fromValue(detailOf(unplaced))}});
    // With no order location, goLocationMap pushes nothing.
    other.controller.goLocationMap();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::OrderDetail));
}

STATION_TEST_MAIN(TstOrderDetailController)
#include "tst_order_detail_controller.moc"
