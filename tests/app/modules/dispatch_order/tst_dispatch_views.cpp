/*
 * Tests the dispatch, dispatcher-select and transfer pages as shown QML views: each case queues
 * server answers, opens a page in a StackWindow over a home page, waits for it to settle, and
 * finds items by object name. It then checks texts, visibility, geometry, colors and checked
 * icons, taps and swipes through the window, and saves screenshots next to the test binary. Each
 * case ends by checking that the stack window logged no warnings.
 */
#include "app/data/models/task_model.h"
#include "app/data/models/vehicle_state_model.h"
#include "app/services/time_center_service.h"
#include "app/modules/dispatch_order/controllers/dispatch_order_controller.h"
#include "app/modules/record_transfer/controllers/record_transfer_controller.h"
#include "app/modules/rider/controllers/rider_controller.h"
#include "app/modules/transfer_task_modify/controllers/transfer_task_modify_controller.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QDir>
#include <QQuickItemGrabResult>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Each candidate carries a load of 2 of 5 orders. Communities are added only when given, so a row
// without them can show its placeholder.
QVariantMap viewCandidate(qint64 id, const QString &name, int state, const QVariant &communities = {})
{
    QVariantMap map{{u"id"_s, id},
                    {u"name"_s, name},
                    {u"workingState"_s, state},
                    {u"totalOrderCount"_s, 2},
                    {u"maxOrderCount"_s, 5}};
    if (communities.isValid())
        map.insert(u"bindCommunities"_s, communities);
    return map;
}

TaskModel viewOrder(int taskStatus)
{
    return TaskModel::fromJson(
        QJsonObject{{u"id"_s, 1001}, {u"title"_s, u"#7 幸福里"_s}, {u"taskStatus"_s, taskStatus}});
}

// Opens `page` over a plain page and waits until it has slid in.
int openPage(StackWindow &stack, Page page, const QVariantMap &arguments)
{
    // Clears the stack down to the home page first, so the page under test always sits on top of
    // the same page.
    stack.navigator.offAll(Page::Home, {}, false);
    const int id = stack.navigator.to(page, arguments);
    // Returns 0 when the page never settles, which the callers' QVERIFY(id) turns into a failure.
    return stack.waitResting(id) ? id : 0;
}

QString textIn(StackWindow &stack, QQuickItem *root, const QString &name)
{
    // A null root or an item that is not found both give an empty string, so the comparison fails
    // instead of crashing.
    QQuickItem *item = root ? stack.find(name, root) : nullptr;
    return item ? item->property("text").toString() : QString();
}

bool rowChecked(StackWindow &stack, QQuickItem *row)
{
    QQuickItem *check = row ? stack.find(u"candidateCheck"_s, row) : nullptr;
    // A row counts as chosen when its check image's source path ends in the checked icon file.
    return check && check->property("source").toUrl().path().endsWith(u"/checked.png"_s);
}

bool savePng(QQuickItem *item, const QString &name)
{
    // grabToImage gives a null result when the item cannot be grabbed, and the grab only completes
    // after the ready signal.
    const auto grab = item->grabToImage();
    if (!grab)
        return false;
    QSignalSpy ready(grab.data(), &QQuickItemGrabResult::ready);
    if (!ready.wait())
        return false;
    const QString png = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    // Reads the file back, so a write that produced no valid image also fails.
    return grab->saveToFile(png) && !QImage(png).isNull();
}

// The app's services with the clock the elapsed-time labels follow.
struct ViewApp : TestApp
{
    // The members are built before this body runs, so the clock already exists when it is handed
    // to the context.
    ViewApp() { context.setTimeCenterService(&clock); }
    TimeCenterService clock{&pushClient};
};

} // namespace

class TstDispatchViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dispatchPageRowsAndBottomBar();
    void firstAssignmentWithoutVehicles();
    void dispatcherSelectPage();
    void transferPages();
    void captionScrollsAndSwipeShowsTheList();
};

void TstDispatchViews::captionScrollsAndSwipeShowsTheList()
{
    ViewApp app;
    // Twelve riders make the list tall enough to scroll by 100 px.
    app.env.setVehicleEnabled(true);
    QVariantList riders;
    for (int i = 0; i < 12; ++i)
        riders.append(viewCandidate(100 + i, u"骑手%1"_s.arg(i), 1));
    app.api.ok(DispatchOrderController::capacityPath,
               {{u"riders"_s, riders},
                {u"vehicles"_s,
                 QVariantList{viewCandidate(401, u"ZB-01"_s, 4), viewCandidate(402, u"ZB-02"_s, 2)}}});
    StackWindow stack;
    const int id = openPage(stack, Page::DispatchOrder, {{u"model"_s, QVariant::fromValue(viewOrder(5))}});
    QVERIFY(id);
    QTRY_VERIFY(stack.findIn(id, u"riderRow0"_s));

    // The caption is the first row: on top of the first rider, and it scrolls away with the list.
    QQuickItem *list = stack.findIn(id, u"candidateList0"_s);
    QQuickItem *caption = stack.findIn(id, u"candidateCaption0"_s);
    QQuickItem *first = stack.findIn(id, u"riderRow0"_s);
    const auto sceneY = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).y(); };
    // The caption sits at the list's top edge and the first row right below it, so the caption is
    // part of the scrolled content.
    QTRY_COMPARE(sceneY(caption), sceneY(list));
    QCOMPARE(sceneY(first), sceneY(caption) + caption->height());
    QVERIFY(!stack.findIn(id, u"candidateEmpty0"_s)->isVisible());
    list->setProperty("contentY", list->property("contentY").toReal() + 100);
    QCOMPARE(sceneY(caption), sceneY(list) - 100);
    QCOMPARE(sceneY(first), sceneY(caption) + caption->height());
    // Scrolls back to the start, where contentY is minus the caption's height because the caption
    // sits above the first row.
    list->setProperty("contentY", -caption->height());

    // Halfway through a swipe the vehicle tab comes in with its rows and its caption.
    QQuickItem *pages = stack.findIn(id, u"tabPages"_s);
    // Presses 20 px inside the right edge, halfway down, and drags left 180 px in 10 px steps, 16
    // ms apart.
    const QPoint from = pages->mapToScene(QPointF(pages->width() - 20, pages->height() / 2)).toPoint();
    QTest::mousePress(stack.window(), Qt::LeftButton, {}, from);
    for (int dx = 10; dx <= 180; dx += 10)
        QTest::mouseMove(stack.window(), from - QPoint(dx, 0), 16);
    QQuickItem *incoming = stack.findIn(id, u"vehicleRow0"_s);
    QVERIFY(incoming);
    const auto sceneX = [incoming] { return incoming->mapToScene(QPointF(0, 0)).x(); };
    // The incoming vehicle row lies part way across the pages, so the swipe is checked mid-flight.
    QTRY_VERIFY2(sceneX() > 0 && sceneX() < pages->width(), qPrintable(QString::number(sceneX())));
    QVERIFY(incoming->isVisible());
    QVERIFY(stack.findIn(id, u"candidateCaption1"_s)->isVisible());
    QVERIFY(!stack.findIn(id, u"candidateEmpty1"_s)->isVisible());
    QTest::mouseRelease(stack.window(), Qt::LeftButton, {}, from - QPoint(180, 0), 16);
    // Finishing the swipe changes the tab, and the tab change reloads the capacity, which makes
    // the second call.
    QTRY_COMPARE(app.api.count(DispatchOrderController::capacityPath), 2);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstDispatchViews::dispatchPageRowsAndBottomBar()
{
    ViewApp app;
    app.env.setVehicleEnabled(true);
    // The server lists 102 (state 1) before 101 (state 3); the rows below show 101 first.
    app.api.ok(DispatchOrderController::capacityPath,
               {{u"ableExternal"_s, true},
                {u"riders"_s, QVariantList{viewCandidate(102, u"李强"_s, 1),
                                           viewCandidate(101, u"王小明"_s, 3,
                                                         QStringList{u"望京花园"_s, u"南湖东园"_s})}}});
    StackWindow stack;
    const int id = openPage(stack, Page::DispatchOrder, {{u"model"_s, QVariant::fromValue(viewOrder(5))}});
    QVERIFY(id);
    QQuickItem *page = stack.entryItem(id);
    QCOMPARE(stack.findIn(id, u"topBarTitle"_s)->property("text").toString(), u"订单指派"_s);

    // Waiting riders come first.
    QQuickItem *first = nullptr;
    QTRY_VERIFY((first = stack.findIn(id, u"riderRow0"_s)));
    QQuickItem *second = stack.findIn(id, u"riderRow1"_s);
    QCOMPARE(textIn(stack, first, u"candidateName"_s), u"王小明"_s);
    // Communities are joined with a plus sign; a rider without them gets the placeholder text
    // checked next.
    QCOMPARE(textIn(stack, first, u"candidateCommunities"_s), u"望京花园+南湖东园"_s);
    QCOMPARE(textIn(stack, second, u"candidateCommunities"_s), u"暂无派送区域"_s);
    QCOMPARE(textIn(stack, first, u"workStateText"_s), u"等待中"_s);
    QVERIFY(textIn(stack, first, u"candidateLoad"_s).endsWith(u"/5 单"_s));
    QVERIFY(stack.findIn(id, u"crowdSection"_s)->isVisible());
    QVERIFY(!stack.findIn(id, u"candidateEmpty0"_s)->isVisible());

    // Both buttons side by side; the dispatch button fills once a rider is chosen.
    QQuickItem *dispatch = stack.findIn(id, u"dispatchButton"_s);
    QVERIFY(stack.findIn(id, u"backToCounterButton"_s)->isVisible());
    // With the back-to-counter button shown, the dispatch button takes half of the 375 px width,
    // less half a pixel. When that button is hidden it takes the full width.
    QCOMPARE(dispatch->width(), 375.0 / 2 - 0.5);
    QCOMPARE(textIn(stack, page, u"dispatchButtonText"_s), u"派单给骑手"_s);
    QCOMPARE(dispatch->property("color").value<QColor>(), QColor(Qt::white));
    stack.tap(second);
    QVERIFY(rowChecked(stack, second));
    QVERIFY(!rowChecked(stack, first));
    QCOMPARE(textIn(stack, page, u"dispatchButtonText"_s), u"派单给李强"_s);
    // The fill color appears only once a rider is chosen; before that the button is white.
    QCOMPARE(dispatch->property("color").value<QColor>(), QColor::fromRgba(0xFF0855F2));
    QVERIFY(savePng(page, u"dispatch_order.png"_s));

    // The vehicle tab: the empty view, and a white button until a vehicle is chosen.
    stack.tap(stack.findIn(id, u"tab1"_s));
    // The answer has no vehicle list, so the vehicle tab shows its empty view.
    QTRY_COMPARE(app.api.count(DispatchOrderController::capacityPath), 2);
    QTRY_VERIFY(stack.findIn(id, u"candidateEmpty1"_s)->isVisible());
    // Checked again after the wait to make sure showing the tab did not trigger a further load.
    QCOMPARE(app.api.count(DispatchOrderController::capacityPath), 2);
    QCOMPARE(textIn(stack, page, u"dispatchButtonText"_s), u"派单给车辆"_s);
    QCOMPARE(dispatch->property("color").value<QColor>(), QColor(Qt::white));

    // The outside network's chip asks first.
    stack.tap(stack.findIn(id, u"externalChip"_s));
    QTRY_COMPARE(stack.navigator.topPage(), u"ConfirmDialog"_s);
    QCOMPARE(stack.find(u"confirmDialogText"_s)->property("text").toString(),
             u"确定要将#7 幸福里派给蜂鸟?"_s);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstDispatchViews::firstAssignmentWithoutVehicles()
{
    ViewApp app;
    // An empty answer, with a status of 0 and the vehicle flag left unset. The page shows a single
    // tab, no back-to-counter button, a full-width dispatch button and no crowd section.
    app.api.ok(DispatchOrderController::capacityPath, {});
    StackWindow stack;
    const int id = openPage(stack, Page::DispatchOrder, {{u"model"_s, QVariant::fromValue(viewOrder(0))}});
    QVERIFY(id);
    QVERIFY(app.api.waitFor(DispatchOrderController::capacityPath));
    QVERIFY(stack.findIn(id, u"tab0"_s));
    QVERIFY(!stack.findIn(id, u"tab1"_s));
    QVERIFY(!stack.findIn(id, u"backToCounterButton"_s)->isVisible());
    QCOMPARE(stack.findIn(id, u"dispatchButton"_s)->width(), 375.0);
    QVERIFY(!stack.findIn(id, u"crowdSection"_s)->isVisible());
    QTRY_VERIFY(stack.findIn(id, u"candidateEmpty0"_s)->isVisible());
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstDispatchViews::dispatcherSelectPage()
{
    ViewApp app;
    // Rider 102 is row 1 here, so this page keeps the server's order for these two states.
    app.api.ok(RiderController::path, {{u"riders"_s, QVariantList{viewCandidate(101, u"王小明"_s, 4),
                                                                  viewCandidate(102, u"李强"_s, 0)}}});
    StackWindow stack;
    const int id = openPage(stack, Page::DispatcherSelect, {{u"model"_s, QVariant::fromValue(viewOrder(5))}});
    QVERIFY(id);
    QCOMPARE(stack.findIn(id, u"topBarTitle"_s)->property("text").toString(), u"改派骑手"_s);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = stack.findIn(id, u"riderRow1"_s)));
    QCOMPARE(textIn(stack, row, u"candidateName"_s), u"李强"_s);
    QQuickItem *confirm = stack.findIn(id, u"confirmButton"_s);
    QCOMPARE(textIn(stack, confirm, u"confirmBarText"_s), u"确认更改"_s);
    QVERIFY(confirm->property("color").value<QColor>() != QColor::fromRgba(0xFF0855F2));
    // With no rider chosen the confirm button opens nothing and the page stays on top.
    stack.tap(confirm);
    QCOMPARE(stack.navigator.topPage(), viewOf(Page::DispatcherSelect));
    stack.tap(row);
    QVERIFY(rowChecked(stack, row));
    QCOMPARE(confirm->property("color").value<QColor>(), QColor::fromRgba(0xFF0855F2));
    QVERIFY(savePng(stack.entryItem(id), u"dispatcher_select.png"_s));
    stack.tap(confirm);
    QTRY_COMPARE(stack.navigator.topPage(), u"ReassignReasonPick"_s);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstDispatchViews::transferPages()
{
    ViewApp app;
    const QVariantList vehicles{viewCandidate(401, u"ZB-01"_s, 4), viewCandidate(402, u"ZB-02"_s, 2)};
    app.api.ok(RecordTransferController::vehiclesPath, {{u"vehicles"_s, vehicles}});
    app.api.ok(TransferTaskModifyController::operatorsPath,
               {{u"butlers"_s, QVariantList{viewCandidate(301, u"冯雪"_s, 1)}}});
    StackWindow stack;

    // Moving the orders of 401: it is not offered.
    int id = openPage(stack, Page::RecordTransfer, {{u"currentVehicleId"_s, 401}});
    QVERIFY(id);
    QCOMPARE(stack.findIn(id, u"topBarTitle"_s)->property("text").toString(), u"转移车辆"_s);
    QQuickItem *row = nullptr;
    QTRY_VERIFY((row = stack.findIn(id, u"vehicleRow0"_s)));
    QVERIFY(!stack.findIn(id, u"vehicleRow1"_s));
    QCOMPARE(textIn(stack, row, u"candidateName"_s), u"ZB-02"_s);
    stack.tap(row);
    QVERIFY(rowChecked(stack, row));
    QCOMPARE(stack.findIn(id, u"confirmButton"_s)->property("color").value<QColor>(),
             QColor::fromRgba(0xFF0855F2));
    QVERIFY(savePng(stack.entryItem(id), u"record_transfer.png"_s));

    // Changing a task: operators first, vehicles on the second tab.
    const TransferTask task = TransferTask::fromJson(
        QJsonObject{{u"fromVehicleId"_s, 401}, {u"toVehicleId"_s, 403}, {u"operationId"_s, 301}});
    id = openPage(stack, Page::TransferTaskModify, {{u"transferTask"_s, QVariant::fromValue(task)}});
    QVERIFY(id);
    QCOMPARE(stack.findIn(id, u"topBarTitle"_s)->property("text").toString(), u"修改转移任务"_s);
    QTRY_VERIFY((row = stack.findIn(id, u"operatorRow0"_s)));
    // Opening the page loads the operators once.
    QCOMPARE(app.api.count(TransferTaskModifyController::operatorsPath), 1);
    QCOMPARE(textIn(stack, row, u"workStateText"_s), u"工作中"_s);
    // This operator row shows its working-state text but no elapsed time.
    QVERIFY(!Find::visibleItem(row, u"workStateElapsed"_s));
    stack.tap(stack.findIn(id, u"tab1"_s));
    QTRY_VERIFY((row = stack.findIn(id, u"vehicleRow1"_s)));
    // Waits until the vehicle tab's slide has ended, so the tap lands on the row and not
    // mid-animation.
    QTRY_VERIFY(StackWindow::near(row->mapToScene({0, 0}).x(), 0));
    stack.tap(row);
    QVERIFY(rowChecked(stack, row));
    QVERIFY(savePng(stack.entryItem(id), u"transfer_task_modify.png"_s));
    stack.tap(stack.findIn(id, u"confirmButton"_s));
    QTRY_COMPARE(stack.navigator.topPage(), u"ConfirmDialog"_s);
    // Row 1 is vehicle 402, and its id appears in the confirm text.
    QCOMPARE(stack.find(u"confirmDialogText"_s)->property("text").toString(),
             u"确认要订单转移任务目标车辆更改为402"_s);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstDispatchViews)
#include "tst_dispatch_views.moc"
