/*
 * Tests the dispatch page's controller without views: each case opens order 1001 over the main tab
 * through openDispatch, queues canned server answers on app.api, drives the controller and the
 * reason sheet and confirm dialog it pushes, then checks the recorded requests, toasts, navigator
 * stack and page results. Capacity answers fill the rider and vehicle models, which sort and
 * filter candidates by working state. Every send goes through the same chain of dispatch click,
 * reason sheet, confirm dialog and request. The controller's busy flag stops a second send, and
 * the page closes only after the server accepts.
 */
#include "app/modules/dispatch_order/controllers/dispatch_order_controller.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "app/widgets/reassign_reason_pick.h"
#include "app/widgets/square_select_item.h"
#include "support/list_rows.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QAbstractItemModelTester>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds one candidate as the capacity answer lists it; with no name given it is called "C" plus
// its id, so id 3 becomes "C3".
QVariantMap dispatchCandidate(qint64 id, const QVariant &state, const QString &name = {})
{
    QVariantMap map{{u"id"_s, id}, {u"name"_s, name.isEmpty() ? u"C%1"_s.arg(id) : name}};
    // An invalid state leaves the key out, so a candidate with no working state at all can be
    // tested.
    if (state.isValid())
        map.insert(u"workingState"_s, state);
    return map;
}

// The dispatch page of order 1001 (of `taskStatus`) over the main tab, with two riders and a
// vehicle to choose from.
OpenedPage<DispatchOrderController> openDispatch(TestApp &app, const QVariant &taskStatus = 0,
                                                 bool vehicles = true)
{
    // Off gives the page a single tab, which withoutVehiclesOneTab and bottomBar rely on.
    app.env.setVehicleEnabled(vehicles);
    // Rider 101 has state 3 and rider 102 has state 1, so 101 sorts first and is row 0. The only
    // vehicle, 401, has state 2.
    app.api.ok(DispatchOrderController::capacityPath,
               {{u"riders"_s,
                 QVariantList{dispatchCandidate(101, 3, u"王小明"_s), dispatchCandidate(102, 1, u"李强"_s)}},
                {u"vehicles"_s, QVariantList{dispatchCandidate(401, 2, u"ZB-01"_s)}}});
    QVariantMap order{{u"id"_s, 1001}, {u"title"_s, u"#7 幸福里"_s}};
    // An invalid taskStatus leaves the key out of the order. The rows below show that such an
    // order is handled like a reassignment, not a first assignment.
    if (taskStatus.isValid())
        order.insert(u"taskStatus"_s, taskStatus);
    return {app,
            Page::DispatchOrder,
            {{u"model"_s, QVariant::fromValue(TaskModel::fromJson(QJsonObject::fromVariantMap(order)))}}};
}

} // namespace

class TstDispatchOrderController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortState_data();
    void sortState();
    void answerWithoutListsOrFlag();
    void assignmentFields_data();
    void assignmentFields();
    void withoutVehiclesOneTab();
    void bottomBar();
    void nothingChosenOpensNothing();
    void failedAssignmentKeepsTheSheet();
    void sheetCancelledBeforeTheAnswer();
    void secondConfirmWhileSendingSendsNothing();
    void handOverToTheOutsideNetwork();
    void backToTheCounter_data();
    void backToTheCounter();
};

// Candidate i gets id i + 1, so the expected lists name candidates by their place in the server's
// answer.
void TstDispatchOrderController::sortState_data()
{
    QTest::addColumn<QVariantList>("states");
    QTest::addColumn<QList<qint64>>("expected");
    // Ids are 1.. in the server's order.
    QTest::newRow("mixed, resting and unknown left out")
        << QVariantList{1, 3, 2, 3, 6, 0, 7, QVariant()} << QList<qint64>{2, 4, 5, 3, 1};
    // State 4 (id 2) sorts before state 5 (ids 1 and 3), and ids 1 and 3 keep their server order.
    QTest::newRow("delivering before returning") << QVariantList{5, 4, 5} << QList<qint64>{2, 1, 3};
    // States 0, an absent state and 9 are all dropped, so the list ends up empty.
    QTest::newRow("nobody offered") << QVariantList{0, QVariant(), 9} << QList<qint64>{};
}

// Gives both lists the same candidates and checks that riders and vehicles are sorted and filtered
// alike. In the first row, states 3 (ids 2 and 4) come first in server order, then 6, 2 and 1, and
// 0, 7 and the absent one are dropped.
void TstDispatchOrderController::sortState()
{
    QFETCH(QVariantList, states);
    QFETCH(QList<qint64>, expected);
    QVariantList candidates;
    for (int i = 0; i < states.size(); ++i)
        candidates.append(dispatchCandidate(i + 1, states.at(i)));
    TestApp app;
    auto page = openDispatch(app);
    // The tester checks that the rider model's reset and row signals stay consistent while it
    // reloads.
    QAbstractItemModelTester riderTester(page.controller.riders());
    // Waits for the first load before swapping the answer, so the reload below is the one that
    // gets the new candidates.
    QTRY_COMPARE(page.controller.riders()->rowCount(), 2);
    app.api.ok(DispatchOrderController::capacityPath,
               {{u"riders"_s, candidates}, {u"vehicles"_s, candidates}});
    // Only the vehicles' reset is awaited; the riders are compared right after, so both must be
    // filled from the same answer.
    QSignalSpy reloaded(page.controller.vehicles(), &QAbstractItemModel::modelReset);
    page.controller.fetchInfo();
    QVERIFY(reloaded.wait());
    QCOMPARE(rowIds(page.controller.vehicles()), expected);
    QCOMPARE(rowIds(page.controller.riders()), expected);
    // The order id comes from the model passed to the page and is sent as a string.
    QCOMPARE(app.api.last(DispatchOrderController::capacityPath).param(u"orderId"_s), u"1001"_s);
}

void TstDispatchOrderController::answerWithoutListsOrFlag()
{
    TestApp app;
    auto page = openDispatch(app);
    QTRY_COMPARE(page.controller.riders()->rowCount(), 2);
    // This answer has no rider or vehicle list, only the external flag.
    app.api.ok(DispatchOrderController::capacityPath, {{u"ableExternal"_s, true}});
    // A tab change reloads both lists and keeps the choice.
    page.controller.selectRider(0);
    page.controller.onPageChanged(1);
    QTRY_VERIFY(page.controller.ableExternal());
    // A missing list empties the model, yet the chosen rider's id outlives its row.
    QCOMPARE(page.controller.riders()->rowCount(), 0);
    QCOMPARE(page.controller.vehicles()->rowCount(), 0);
    QCOMPARE(page.controller.selectedRiderId(), QVariant(qint64(101)));
    // A failed load keeps what the lists hold.
    app.api.fail(DispatchOrderController::capacityPath, 1, u"忙"_s);
    page.controller.onPageChanged(0);
    QTRY_COMPARE(app.toasts.size(), 1);
    QVERIFY(page.controller.ableExternal());
    // Three loads: the first one on opening, then one for each tab change. The failed one also
    // counts.
    QCOMPARE(app.api.count(DispatchOrderController::capacityPath), 3);
}

// A task status of 0 sends to the assignment path; 5 or no status at all sends to the reassignment
// path. The confirm text names the rider on tab 0 and the vehicle on tab 1.
void TstDispatchOrderController::assignmentFields_data()
{
    QTest::addColumn<QVariant>("taskStatus");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("content");

    QTest::newRow("first, rider") << QVariant(0) << 0 << u"顺路"_s
                                  << QString::fromLatin1(DispatchOrderController::assignmentPath) << u"101"_s
                                  << u"确定要将#7 幸福里派给王小明"_s;
    QTest::newRow("first, vehicle, no remark")
        << QVariant(0) << 1 << QString() << QString::fromLatin1(DispatchOrderController::assignmentPath)
        << u"401"_s << u"确定要将#7 幸福里派给ZB-01"_s;
    QTest::newRow("reassign, rider") << QVariant(5) << 0 << QString()
                                     << QString::fromLatin1(DispatchOrderController::reassignmentPath)
                                     << u"101"_s << u"确定要将#7 幸福里派给王小明"_s;
    QTest::newRow("reassign, vehicle")
        << QVariant(5) << 1 << u"车满"_s << QString::fromLatin1(DispatchOrderController::reassignmentPath)
        << u"401"_s << u"确定要将#7 幸福里派给ZB-01"_s;
    QTest::newRow("no status, rider")
        << QVariant() << 0 << QString() << QString::fromLatin1(DispatchOrderController::reassignmentPath)
        << u"101"_s << u"确定要将#7 幸福里派给王小明"_s;
    QTest::newRow("no status, vehicle")
        << QVariant() << 1 << QString() << QString::fromLatin1(DispatchOrderController::reassignmentPath)
        << u"401"_s << u"确定要将#7 幸福里派给ZB-01"_s;
}

void TstDispatchOrderController::assignmentFields()
{
    QFETCH(QVariant, taskStatus);
    QFETCH(int, tab);
    QFETCH(QString, remark);
    QFETCH(QString, path);
    QFETCH(QString, target);
    QFETCH(QString, content);

    TestApp app;
    auto page = openDispatch(app, taskStatus);
    // The answer is queued before anything is sent, so the request made after the confirm finds
    // it.
    app.api.ok(path, {});
    // One capacity answer fills both lists, so once the vehicle row is there the riders are loaded
    // too.
    QTRY_COMPARE(page.controller.vehicles()->rowCount(), 1);
    // Both tabs get a choice; only the shown one's is sent.
    page.controller.selectRider(0);
    page.controller.onPageChanged(1);
    page.controller.selectVehicle(0);
    page.controller.onPageChanged(tab);

    page.controller.onDispatchClick();
    QCOMPARE(app.navigator.topPage(), u"ReassignReasonPick"_s);
    const int sheet = app.navigator.topId();
    auto *reason = handleOf<ReassignReasonPickState>(app.navigator);
    QVERIFY(reason);
    // The picked reason value is sent as reassignmentType, here "4".
    reason->select(4);
    // An empty remark is still sent, as an empty reason field.
    reason->onInputChange(remark);
    reason->confirm();
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), u"提示"_s);
    QCOMPARE(dialog->content(), content);
    dialog->confirm();

    QVERIFY(app.api.waitFor(path));
    const RecordedRequest sent = app.api.last(path);
    // The comparison is exact and in order, so the controller must send these five fields in
    // exactly this order. The type field is the tab index, and extraValue is the chosen candidate
    // of that tab only.
    QCOMPARE(sent.formItems, (QList<std::pair<QString, QString>>{{u"extraValue"_s, target},
                                                                 {u"orderId"_s, u"1001"_s},
                                                                 {u"reason"_s, remark},
                                                                 {u"reassignmentType"_s, u"4"_s},
                                                                 {u"type"_s, QString::number(tab)}}));
    // The sheet and the page close, each by its own entry; the board stays.
    QTRY_COMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    // The sheet's own entry is gone as well, not just hidden under the main tab.
    QVERIFY(!app.navigator.contains(sheet));
    QCOMPARE(page.results, QVariantList{true});
}

// With vehicles off there is one tab, so every dispatch goes to a rider.
void TstDispatchOrderController::withoutVehiclesOneTab()
{
    TestApp app;
    auto page = openDispatch(app, 0, false);
    app.api.ok(DispatchOrderController::assignmentPath, {});
    QCOMPARE(page.controller.tabCount(), 1);
    QTRY_COMPARE(page.controller.riders()->rowCount(), 2);
    page.controller.selectRider(1);
    // An index past the last tab is ignored and the current index stays 0.
    page.controller.onPageChanged(1); // no such page
    QCOMPARE(page.controller.currentIndex(), 0);
    page.controller.onDispatchClick();
    auto *reason = handleOf<ReassignReasonPickState>(app.navigator);
    QVERIFY(reason);
    reason->select(0);
    reason->confirm();
    handleOf<ConfirmDialogState>(app.navigator)->confirm();
    QVERIFY(app.api.waitFor(DispatchOrderController::assignmentPath));
    QCOMPARE(app.api.last(DispatchOrderController::assignmentPath).param(u"type"_s), u"0"_s);
    // Rider row 1 is 102 because 101 sorts first.
    QCOMPARE(app.api.last(DispatchOrderController::assignmentPath).param(u"extraValue"_s), u"102"_s);
}

void TstDispatchOrderController::bottomBar()
{
    TestApp app;
    // A status of 5 and an absent status both show the back-to-counter button; only status 0 hides
    // it, as checked next.
    for (const QVariant &status : {QVariant(5), QVariant()}) {
        auto other = openDispatch(app, status);
        QVERIFY(other.controller.showsBackToCounter());
    }
    auto first = openDispatch(app, 0);
    QVERIFY(!first.controller.showsBackToCounter());

    DispatchOrderController &page = first.controller;
    QTRY_COMPARE(page.vehicles()->rowCount(), 1);
    QCOMPARE(page.dispatchText(), u"派单给骑手"_s);
    // With no rider chosen the button shows its generic text and cannot be pressed.
    QVERIFY(!page.canDispatch());
    page.selectRider(0);
    QCOMPARE(page.dispatchText(), u"派单给王小明"_s);
    QVERIFY(page.canDispatch());
    // On the vehicle tab the button names no vehicle and waits for one.
    page.onPageChanged(1);
    QCOMPARE(page.dispatchText(), u"派单给车辆"_s);
    QVERIFY(!page.canDispatch());
    page.selectVehicle(0);
    QCOMPARE(page.dispatchText(), u"派单给车辆"_s);
    QVERIFY(page.canDispatch());

    // A rider without a name.
    app.api.ok(DispatchOrderController::capacityPath,
               {{u"riders"_s, QVariantList{QVariantMap{{u"id"_s, 9}, {u"workingState"_s, 1}}}}});
    page.onPageChanged(0);
    QTRY_COMPARE(rowIds(page.riders()), QList<qint64>{9});
    page.selectRider(0);
    QCOMPARE(page.dispatchText(), u"派单给骑手"_s);
    QVERIFY(page.canDispatch());
}

// The first click has no choice at all. The second has a rider chosen but the vehicle tab shown.
// Neither opens the reason sheet.
void TstDispatchOrderController::nothingChosenOpensNothing()
{
    TestApp app;
    auto page = openDispatch(app);
    QTRY_COMPARE(page.controller.riders()->rowCount(), 2);
    page.controller.onDispatchClick();
    page.controller.selectRider(0);
    page.controller.onPageChanged(1); // the rider is not the vehicle tab's choice
    page.controller.onDispatchClick();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::DispatchOrder));
}

void TstDispatchOrderController::failedAssignmentKeepsTheSheet()
{
    TestApp app;
    auto page = openDispatch(app);
    // A failure with code 1 whose message is later shown as a toast.
    app.api.fail(DispatchOrderController::assignmentPath, 1, u"骑手已满"_s);
    QTRY_COMPARE(page.controller.riders()->rowCount(), 2);
    page.controller.selectRider(0);
    page.controller.onDispatchClick();
    auto *reason = handleOf<ReassignReasonPickState>(app.navigator);
    reason->select(2);
    reason->onInputChange(u"太远"_s);
    reason->confirm();
    handleOf<ConfirmDialogState>(app.navigator)->confirm();
    QTRY_COMPARE(app.toasts, QStringList{u"骑手已满"_s});
    // After the failure the sheet is still on top of the page, and it is the same object.
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::DispatchOrder, u"ReassignReasonPick"_s}));
    QCOMPARE(handleOf<ReassignReasonPickState>(app.navigator), reason);
    // The picked reason and the remark survive, so a retry sends the same fields.
    QCOMPARE(reason->selectedValue(), 2);
    QCOMPARE(reason->remarkText(), u"太远"_s);
    QVERIFY(page.results.isEmpty());

    // The user confirms again and this time the server takes it.
    app.api.ok(DispatchOrderController::assignmentPath, {});
    reason->confirm();
    handleOf<ConfirmDialogState>(app.navigator)->confirm();
    QTRY_COMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    // Two requests: the failed one and the accepted retry.
    QCOMPARE(app.api.count(DispatchOrderController::assignmentPath), 2);
    QCOMPARE(page.results, QVariantList{true});
}

void TstDispatchOrderController::sheetCancelledBeforeTheAnswer()
{
    TestApp app;
    auto page = openDispatch(app);
    // The answer comes 300 ms late, which leaves time to close the sheet while the request is
    // still pending.
    app.api.on(DispatchOrderController::assignmentPath, ApiAnswer::ok().after(300));
    QTRY_COMPARE(page.controller.riders()->rowCount(), 2);
    page.controller.selectRider(0);
    page.controller.onDispatchClick();
    auto *reason = handleOf<ReassignReasonPickState>(app.navigator);
    reason->select(1);
    reason->confirm();
    handleOf<ConfirmDialogState>(app.navigator)->confirm();
    QVERIFY(app.api.waitFor(DispatchOrderController::assignmentPath));
    reason->close();
    // Closing the sheet removes only the sheet; the page waits for the pending answer.
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::DispatchOrder}));
    // Only the page closes: the board beneath stays.
    QTRY_COMPARE(page.results, QVariantList{true});
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
}

void TstDispatchOrderController::secondConfirmWhileSendingSendsNothing()
{
    TestApp app;
    auto page = openDispatch(app, 5);
    // Delays the answer so the controller is still busy while the second confirm and the other
    // actions are tried.
    app.api.on(DispatchOrderController::reassignmentPath, ApiAnswer::ok().after(300));
    QTRY_COMPARE(page.controller.riders()->rowCount(), 2);
    page.controller.selectRider(0);
    page.controller.onDispatchClick();
    auto *reason = handleOf<ReassignReasonPickState>(app.navigator);
    reason->select(3);
    reason->confirm();
    handleOf<ConfirmDialogState>(app.navigator)->confirm();
    // Busy is set as soon as the dialog's confirm sends the request, before any answer arrives.
    QVERIFY(page.controller.isBusy());
    // The sheet is on top again while the answer is awaited: its confirm, the
    // dispatch button and the other actions open nothing.
    reason->confirm();
    QCOMPARE(app.navigator.topPage(), u"ReassignReasonPick"_s);
    page.controller.dispatchOthers();
    page.controller.backAutoDispatch();
    QCOMPARE(app.navigator.topPage(), u"ReassignReasonPick"_s);
    QTRY_COMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    // Only the first confirm reached the server.
    QCOMPARE(app.api.count(DispatchOrderController::reassignmentPath), 1);
    QCOMPARE(page.results, QVariantList{true});
}

void TstDispatchOrderController::handOverToTheOutsideNetwork()
{
    TestApp app;
    auto page = openDispatch(app, 5);
    app.api.ok(DispatchOrderController::externalPath, {});
    // Nobody needs to be chosen.
    page.controller.dispatchOthers();
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), u"提示"_s);
    QCOMPARE(dialog->content(), u"确定要将#7 幸福里派给蜂鸟?"_s);
    dialog->confirm();
    QVERIFY(app.api.waitFor(DispatchOrderController::externalPath));
    // The hand-over is sent with type 2 and extraValue "0", since no candidate is involved.
    QCOMPARE(app.api.last(DispatchOrderController::externalPath).formItems,
             (QList<std::pair<QString, QString>>{
                 {u"extraValue"_s, u"0"_s}, {u"orderId"_s, u"1001"_s}, {u"type"_s, u"2"_s}}));
    QTRY_COMPARE(page.results, QVariantList{true});
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
}

// The tick box starts cleared and each tap flips it, so an even number of taps sends "0" and an
// odd number sends "1".
void TstDispatchOrderController::backToTheCounter_data()
{
    QTest::addColumn<int>("taps");
    QTest::addColumn<QString>("sent");
    QTest::newRow("untouched") << 0 << u"0"_s;
    QTest::newRow("ticked") << 1 << u"1"_s;
    QTest::newRow("ticked and unticked") << 2 << u"0"_s;
}

void TstDispatchOrderController::backToTheCounter()
{
    QFETCH(int, taps);
    QFETCH(QString, sent);
    TestApp app;
    auto page = openDispatch(app, 12);
    app.api.ok(DispatchOrderController::counterPath, {});
    page.controller.backAutoDispatch();
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), u"确认要将 #7 幸福里 派回台面？"_s);
    // The tick box is the model object in the dialog's content widget properties. A null or
    // mistyped object fails the check below.
    auto *box = qobject_cast<SquareSelectWidgetState *>(
        dialog->contentWidgetProperties().value(u"model"_s).value<QObject *>());
    QVERIFY(box);
    QCOMPARE(box->labelText(), u"不再自动派给车"_s);
    for (int i = 0; i < taps; ++i)
        box->toggle();
    dialog->confirm();
    QVERIFY(app.api.waitFor(DispatchOrderController::counterPath));
    QCOMPARE(app.api.last(DispatchOrderController::counterPath).param(u"notAutoDispatchTo"_s), sent);
    QCOMPARE(app.api.last(DispatchOrderController::counterPath).param(u"orderId"_s), u"1001"_s);
    QTRY_COMPARE(page.results, QVariantList{true});
}

STATION_TEST_MAIN(TstDispatchOrderController)
#include "tst_dispatch_order_controller.moc"
