/*
 * Tests the record-transfer page and the transfer-task-modify page through their controllers, with
 * no window. Each test queues answers on the TestApp's api for the controllers' paths, opens the
 * page with OpenedPage and calls the controller directly; confirming opens a ConfirmDialogState
 * that handleOf finds on the navigator, and confirming the dialog posts a form. Success shows as a
 * single true in opened.results with the stack back to MainTab, while a refused or failed request
 * leaves the page on top.
 */
#include "app/modules/record_transfer/controllers/record_transfer_controller.h"
#include "app/modules/transfer_task_modify/controllers/transfer_task_modify_controller.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "support/list_rows.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// One vehicle or operator entry as the list endpoints answer it, with the same workingState on
// every candidate.
QVariantMap transferCandidate(qint64 id, const QString &name)
{
    return {{u"id"_s, id}, {u"name"_s, name}, {u"workingState"_s, 1}};
}

// A task moving from vehicle 401 to 403 under operator 301; the modify tests expect these values
// wherever the shown tab does not choose its own.
TransferTask sampleTask()
{
    return TransferTask::fromJson(QJsonObject{{u"id"_s, 1},
                                              {u"fromVehicleId"_s, 401},
                                              {u"toVehicleId"_s, 403},
                                              {u"toVehicleName"_s, u"ZB-03"_s},
                                              {u"operationId"_s, 301},
                                              {u"operationName"_s, u"冯雪"_s}});
}

} // namespace

class TstTransferPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void currentVehicleNeverOffered_data();
    void currentVehicleNeverOffered();
    void transferNeedsAChoice();
    void failedTransferKeepsThePage();
    void changeSendsTheShownTabsChoice_data();
    void changeSendsTheShownTabsChoice();
    void eachTabLoadsItsList();
    void changeNeedsATaskAndAChoice();
};

void TstTransferPages::currentVehicleNeverOffered_data()
{
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<QList<qint64>>("offered");
    QTest::addColumn<QString>("from");
    // With the board's vehicle 402 passed in, both 402 entries disappear and -1 stays, and 402 is
    // sent as from; with no argument, -1 is the one dropped, the duplicate 402 stays, and from is
    // "-1".
    QTest::newRow("the board's vehicle") << QVariant(402) << QList<qint64>{-1, 401, 403} << u"402"_s;
    QTest::newRow("no argument") << QVariant() << QList<qint64>{401, 402, 402, 403} << u"-1"_s;
}

void TstTransferPages::currentVehicleNeverOffered()
{
    QFETCH(QVariant, argument);
    QFETCH(QList<qint64>, offered);
    QFETCH(QString, from);
    TestApp app;
    app.api.ok(RecordTransferController::vehiclesPath,
               {{u"vehicles"_s, QVariantList{transferCandidate(-1, u"X"_s), transferCandidate(401, u"A"_s),
                                             transferCandidate(402, u"B"_s), transferCandidate(402, u"B"_s),
                                             transferCandidate(403, u"C"_s)}}});
    app.api.ok(RecordTransferController::transferPath, {});
    QVariantMap arguments;
    if (argument.isValid())
        arguments.insert(u"currentVehicleId"_s, argument);
    OpenedPage<RecordTransferController> opened(app, Page::RecordTransfer, arguments);
    RecordTransferController &page = opened.controller;
    QTRY_COMPARE(rowIds(page.vehicles()), offered);

    // The last row is 403 in both data rows, which is why the form always sends to=403.
    page.selectVehicle(page.vehicles()->rowCount() - 1);
    page.confirmTransfer();
    ConfirmDialogState *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), u"提示"_s);
    QCOMPARE(dialog->content(), u"确认已经完成此次转移?"_s);
    dialog->confirm();
    QVERIFY(app.api.waitFor(RecordTransferController::transferPath));
    // The form carries exactly two fields, in the order from then to.
    QCOMPARE(app.api.last(RecordTransferController::transferPath).formItems,
             (QList<std::pair<QString, QString>>{{u"from"_s, from}, {u"to"_s, u"403"_s}}));
    QTRY_COMPARE(opened.results, QVariantList{true});
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
}

void TstTransferPages::transferNeedsAChoice()
{
    TestApp app;
    app.api.ok(RecordTransferController::vehiclesPath, {});
    OpenedPage<RecordTransferController> opened(app, Page::RecordTransfer, {{u"currentVehicleId"_s, 401}});
    RecordTransferController &page = opened.controller;
    // Waiting for the request makes sure the empty answer has been applied before confirming.
    QVERIFY(app.api.waitFor(RecordTransferController::vehiclesPath));
    // With no vehicle selected, confirmTransfer opens no dialog and the page stays on top of the
    // stack.
    page.confirmTransfer();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::RecordTransfer));
    QCOMPARE(page.vehicles()->rowCount(), 0);
}

void TstTransferPages::failedTransferKeepsThePage()
{
    TestApp app;
    app.api.ok(RecordTransferController::vehiclesPath,
               {{u"vehicles"_s, QVariantList{transferCandidate(402, u"B"_s)}}});
    // The transfer answers with an error code and message; the message reaches the user only as a
    // toast.
    app.api.fail(RecordTransferController::transferPath, 1, u"请选择转移的目标车辆"_s);
    OpenedPage<RecordTransferController> opened(app, Page::RecordTransfer, {{u"currentVehicleId"_s, 401}});
    RecordTransferController &page = opened.controller;
    QTRY_COMPARE(page.vehicles()->rowCount(), 1);
    page.selectVehicle(0);
    page.confirmTransfer();
    handleOf<ConfirmDialogState>(app.navigator)->confirm();
    QTRY_COMPARE(app.toasts, QStringList{u"请选择转移的目标车辆"_s});
    // After the failure the page stays open, keeps its selected vehicle and reports no result.
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab, Page::RecordTransfer}));
    QCOMPARE(page.selectedVehicleId(), QVariant(qint64(402)));
    QVERIFY(opened.results.isEmpty());
}

void TstTransferPages::changeSendsTheShownTabsChoice_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("operatorId");
    // Tab 0 sends the chosen operator 302 with the task's own target 403; tab 1 sends the chosen
    // vehicle 402 with the task's operator 301, so only the shown tab's choice replaces the task
    // value.
    QTest::newRow("operator") << 0 << u"修改转移任务操作人"_s << u"确认要转移任务修改给何平"_s << u"403"_s
                              << u"302"_s;
    QTest::newRow("vehicle") << 1 << u"修改转移车辆"_s << u"确认要订单转移任务目标车辆更改为402"_s << u"402"_s
                             << u"301"_s;
}

void TstTransferPages::changeSendsTheShownTabsChoice()
{
    QFETCH(int, tab);
    QFETCH(QString, title);
    QFETCH(QString, content);
    QFETCH(QString, to);
    QFETCH(QString, operatorId);
    TestApp app;
    app.api.ok(
        TransferTaskModifyController::operatorsPath,
        {{u"butlers"_s, QVariantList{transferCandidate(301, u"冯雪"_s), transferCandidate(302, u"何平"_s)}}});
    // The task's own vehicles stay on offer.
    app.api.ok(
        RecordTransferController::vehiclesPath,
        {{u"vehicles"_s, QVariantList{transferCandidate(401, u"ZB-01"_s), transferCandidate(402, u"ZB-02"_s),
                                      transferCandidate(403, u"ZB-03"_s)}}});
    app.api.ok(TransferTaskModifyController::manualPath, {});
    OpenedPage<TransferTaskModifyController> opened(app, Page::TransferTaskModify,
                                                    {{u"transferTask"_s, QVariant::fromValue(sampleTask())}});
    TransferTaskModifyController &page = opened.controller;
    QTRY_COMPARE(page.butlerList()->rowCount(), 2);
    page.selectOperator(1);
    // Switching to the vehicle tab triggers its load; 401 and 403 are the task's own from and to
    // vehicles and stay selectable.
    page.onPageChanged(1);
    QTRY_COMPARE(rowIds(page.vehicleList()), (QList<qint64>{401, 402, 403}));
    page.selectVehicle(1);
    // Both choices are made before moving to the tab under test, so the other tab's choice is
    // present but must not be sent.
    page.onPageChanged(tab);

    page.confirm();
    ConfirmDialogState *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), title);
    QCOMPARE(dialog->content(), content);
    dialog->confirm();
    QVERIFY(app.api.waitFor(TransferTaskModifyController::manualPath));
    // from always comes from the task's fromVehicleId, whichever tab is shown.
    QCOMPARE(app.api.last(TransferTaskModifyController::manualPath).formItems,
             (QList<std::pair<QString, QString>>{
                 {u"from"_s, u"401"_s}, {u"operator"_s, operatorId}, {u"to"_s, to}}));
    QTRY_COMPARE(opened.results, QVariantList{true});
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
}

void TstTransferPages::eachTabLoadsItsList()
{
    TestApp app;
    app.api.ok(TransferTaskModifyController::operatorsPath,
               {{u"butlers"_s, QVariantList{transferCandidate(301, u"冯雪"_s)}}});
    app.api.ok(RecordTransferController::vehiclesPath,
               {{u"vehicles"_s, QVariantList{transferCandidate(402, u"ZB-02"_s)}}});
    OpenedPage<TransferTaskModifyController> opened(app, Page::TransferTaskModify,
                                                    {{u"transferTask"_s, QVariant::fromValue(sampleTask())}});
    TransferTaskModifyController &page = opened.controller;
    // Reduces each recorded request to the last segment of its path, in the order the requests
    // were sent.
    const auto loads = [&app] {
        QStringList paths;
        for (const RecordedRequest &request : app.api.requests())
            paths << request.path.section(u'/', -1);
        return paths;
    };
    QTRY_COMPARE(loads(), QStringList{u"assign_available_operators"_s});
    page.onPageChanged(1);
    QTRY_COMPARE(page.vehicleList()->rowCount(), 1);
    page.onPageChanged(0);
    // Returning to the first tab asks for the operators again, so each tab change reloads that
    // tab's list rather than reusing it.
    QTRY_COMPARE(loads(), (QStringList{u"assign_available_operators"_s, u"assign_available_vehicles"_s,
                                       u"assign_available_operators"_s}));
    // An answer without its list offers nobody.
    app.api.ok(RecordTransferController::vehiclesPath, {});
    // The list answer was replaced above, so this load empties the vehicle list that had one row
    // before.
    page.onPageChanged(1);
    QTRY_COMPARE(page.vehicleList()->rowCount(), 0);
}

void TstTransferPages::changeNeedsATaskAndAChoice()
{
    TestApp app;
    app.api.ok(TransferTaskModifyController::operatorsPath,
               {{u"butlers"_s, QVariantList{transferCandidate(301, u"冯雪"_s)}}});
    app.api.ok(RecordTransferController::vehiclesPath, {});
    {
        // No choice on the shown tab, although the other tab has one.
        OpenedPage<TransferTaskModifyController> opened(
            app, Page::TransferTaskModify, {{u"transferTask"_s, QVariant::fromValue(sampleTask())}});
        TransferTaskModifyController &page = opened.controller;
        QTRY_COMPARE(page.butlerList()->rowCount(), 1);
        page.selectOperator(0);
        page.onPageChanged(1);
        page.confirm();
        QCOMPARE(app.navigator.topPage(), viewOf(Page::TransferTaskModify));
    }
    {
        // Without a transferTask argument a chosen operator is still not enough; confirm leaves
        // the page on top.
        OpenedPage<TransferTaskModifyController> opened(app, Page::TransferTaskModify, {});
        TransferTaskModifyController &page = opened.controller;
        QTRY_COMPARE(page.butlerList()->rowCount(), 1);
        page.selectOperator(0);
        page.confirm();
        QCOMPARE(app.navigator.topPage(), viewOf(Page::TransferTaskModify));
    }
}

STATION_TEST_MAIN(TstTransferPages)
#include "tst_transfer_pages.moc"
