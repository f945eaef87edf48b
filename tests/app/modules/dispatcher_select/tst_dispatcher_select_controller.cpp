/*
 * Tests the rider-picking page used to dispatch an order. It checks three things: the rider list
 * the page fetches, the assignment request it sends after a reason pick and a confirmation, and
 * what it writes to the message log. Each test builds a TestApp and primes its fake api with
 * answers before the page opens. The test then calls the controller directly and checks the
 * recorded requests, the navigator stack and the dialog handles found on it. The assignment test
 * runs the chain rebindButler, reason picker, confirm dialog and request, and expects the page to
 * close with true, leaving only the main tab.
 */
#include "app/modules/dispatcher_select/controllers/dispatcher_select_controller.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "app/widgets/reassign_reason_pick.h"
#include "app/modules/dispatch_order/controllers/dispatch_order_controller.h"
#include "app/modules/rider/controllers/rider_controller.h"
#include "support/list_rows.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/message_log.h"
#include "support/stack_handles.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TstDispatcherSelectController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void onlineRidersInTheServersOrder();
    void assignsToTheChosenRider_data();
    void assignsToTheChosenRider();
    void logsOnlyTheOrder_data();
    void logsOnlyTheOrder();
};

namespace {

// Builds one rider row as the rider list answer carries it. The name is derived from the id, so id
// 5 yields "R5", which the confirmation text in assignsToTheChosenRider expects.
QVariantMap selectRiderJson(qint64 id, int state)
{
    return {{u"id"_s, id}, {u"name"_s, u"R%1"_s.arg(id)}, {u"workingState"_s, state}};
}

} // namespace

void TstDispatcherSelectController::onlineRidersInTheServersOrder()
{
    TestApp app;
    app.api.ok(
        RiderController::path,
        {{u"riders"_s, QVariantList{selectRiderJson(3, 0), selectRiderJson(1, 4), selectRiderJson(2, 9)}}});
    // Opened with ready false, so the first-frame hook has not fired yet; the started-request
    // count below shows that nothing is fetched before ready() is called.
    OpenedPage<DispatcherSelectController> opened(app, Page::DispatcherSelect, {}, {.ready = false});
    DispatcherSelectController &page = opened.controller;
    QCOMPARE(app.testNetwork.started(), 0); // the list loads after the first frame
    page.ready();
    // The answer lists ids 3, 1 and 2 with differing workingState values. All three rows appear in
    // that order, so the page keeps the server's rows and order as they come, and the request
    // carries status 1.
    QTRY_COMPARE(page.riders()->rowCount(), 3);
    QCOMPARE(app.api.last(RiderController::path).param(u"status"_s), u"1"_s);
    QCOMPARE(rowIds(page.riders()), (QList<qint64>{3, 1, 2}));
}

void TstDispatcherSelectController::assignsToTheChosenRider_data()
{
    QTest::addColumn<int>("taskStatus");
    QTest::addColumn<QString>("path");
    // Each row pairs the order's taskStatus with the endpoint the confirm must post to: status 0
    // expects the assignment path and status 10 the reassignment path.
    QTest::newRow("first") << 0 << QString::fromLatin1(DispatchOrderController::assignmentPath);
    // Type 0 also for an order on a vehicle.
    QTest::newRow("reassignment") << 10 << QString::fromLatin1(DispatchOrderController::reassignmentPath);
}

void TstDispatcherSelectController::assignsToTheChosenRider()
{
    QFETCH(int, taskStatus);
    QFETCH(QString, path);
    TestApp app;
    app.api.ok(RiderController::path, {{u"riders"_s, QVariantList{selectRiderJson(5, 1)}}});
    // The chosen endpoint answers with an empty success body; only the request's arrival and its
    // form items are checked.
    app.api.ok(path, {});
    OpenedPage<DispatcherSelectController> opened(
        app, Page::DispatcherSelect,
        {{u"model"_s, QVariantMap{{u"id"_s, 77},
                                  {u"title"_s, u"#3"_s},
                                  {u"taskStatus"_s, taskStatus},
                                  {u"receiverMobile"_s, u"13900000000"_s}}}});
    DispatcherSelectController &page = opened.controller;
    QTRY_COMPARE(page.riders()->rowCount(), 1);

    page.rebindButler(); // nobody chosen
    // With no rider chosen, rebindButler opens nothing, so the selection page stays on top.
    QCOMPARE(app.navigator.topPage(), viewOf(Page::DispatcherSelect));
    page.selectRider(0);
    page.rebindButler();
    // Once a rider is chosen, the reason picker comes first; the 7 chosen there later shows up as
    // reassignmentType.
    auto *reason = handleOf<ReassignReasonPickState>(app.navigator);
    QVERIFY(reason);
    reason->select(7);
    reason->confirm();
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QVERIFY(dialog);
    // The text joins the order title "#3" from the page's model with the rider name "R5" from the
    // list row.
    QCOMPARE(dialog->content(), u"确定要将#3派给R5"_s);
    dialog->confirm();
    QVERIFY(app.api.waitFor(path));
    // Form items compare as an ordered list, sorted by key here. extraValue carries the rider id
    // 5, orderId the model id 77, reason stays empty, and type is 0 in both rows.
    QCOMPARE(app.api.last(path).formItems,
             (QList<std::pair<QString, QString>>{{u"extraValue"_s, u"5"_s},
                                                 {u"orderId"_s, u"77"_s},
                                                 {u"reason"_s, QString()},
                                                 {u"reassignmentType"_s, u"7"_s},
                                                 {u"type"_s, u"0"_s}}));
    // The page's result is true once the request succeeds, and the stack collapses to the main tab
    // alone.
    QTRY_COMPARE(opened.results, QVariantList{true});
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
}

void TstDispatcherSelectController::logsOnlyTheOrder_data()
{
    QTest::addColumn<QString>("packageName");
    QTest::addColumn<bool>("namesTheOrder");
    QTest::newRow("development: the order") << u"com.station.master.dev"_s << true;
    QTest::newRow("production: not even the order") << u"com.station.master"_s << false;
}

void TstDispatcherSelectController::logsOnlyTheOrder()
{
    QFETCH(QString, packageName);
    QFETCH(bool, namesTheOrder);
    TestApp app;
    // The package name decides the build kind: the row with the .dev suffix expects the order id
    // in the log, and the other row expects no order data at all.
    app.userService.setPackageInfo({packageName, u"1.2.3"_s, u"45"_s});
    app.userService.init();
    app.env.setApiHost(app.api.origin());
    QString log;
    {
        // The capture and the page share this block, and the text is read while both are still
        // alive, so only messages up to the page's opening are checked.
        const MessageLog messages;
        const OpenedPage<DispatcherSelectController> page(
            app, Page::DispatcherSelect,
            {{u"model"_s, QVariantMap{{u"id"_s, 77},
                                      {u"receiverName"_s, u"周周"_s},
                                      {u"receiverMobile"_s, u"13900000000"_s}}}});
        log = messages.text();
    }
    QVERIFY2(log.contains(u"dispatcher select"_s), qPrintable(log));
    // Only the order id may appear, and only in the development build; the receiver's phone number
    // and name are absent in both rows.
    QCOMPARE(log.contains(u"77"_s), namesTheOrder);
    QVERIFY(!log.contains(u"13900000000"_s));
    QVERIFY(!log.contains(u"周周"_s));
}

STATION_TEST_MAIN(TstDispatcherSelectController)
#include "tst_dispatcher_select_controller.moc"
