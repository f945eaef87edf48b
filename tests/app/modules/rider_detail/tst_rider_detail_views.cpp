/*
 * Checks the two rider detail pages and their limit stepper by loading QML snippets into a
 * WidgetTestHost, and walks the rider tab end to end through a Flow. The stepper cases are driven
 * by a data table: each row sets a value and whether a grey plus is allowed, clicks every visible
 * button, and counts the minus and plus signals. The page tests seed the TestApp api with answers
 * before loading, so the page's first requests find them. They then wait with QTRY for markers,
 * the mask and animations to settle before comparing texts. Each page test saves a screenshot to
 * the temp folder and fails on any warning the host collected.
 */
#include "app/modules/rider_detail/controllers/rider_detail_with_map_controller.h"
#include "platform/map/map_view.h"
#include "app/modules/shared/staff_requests.h"
#include "support/flow.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "../../widgets/widget_test_host.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace rider_detail_views_test {

// Clicks the centre of the item, mapped into scene coordinates, so the press lands on the item
// wherever the layout placed it; the item must not be null.
void click(QQuickWindow &window, QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
}

// Both rider pages drawn offscreen against the fixture; the stepper's states;
// and the rider tab's way through the map page against the stand-in.
class TstRiderDetailViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepper_data();
    void stepper();
    void mapPage();
    void pageWithoutMap();
    void flowThroughTheRiderTab();
};

// Each row gives the value, the showsInactivePlus setting, and the names of the minus and plus
// buttons expected to be visible; an empty plus name means no plus shows at all. By the table, 0
// and 1 show minusInactive, 2 and up show the active minus, and 10 or more show plusInactive. With
// the grey plus turned off, 10 has no plus and 9 still has the active one.
void TstRiderDetailViews::stepper_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("inactivePlus");
    QTest::addColumn<QString>("minus");
    QTest::addColumn<QString>("plus");
    QTest::newRow("0") << 0 << true << u"minusInactive"_s << u"plus"_s;
    QTest::newRow("1") << 1 << true << u"minusInactive"_s << u"plus"_s;
    QTest::newRow("2") << 2 << true << u"minus"_s << u"plus"_s;
    QTest::newRow("10") << 10 << true << u"minus"_s << u"plusInactive"_s;
    QTest::newRow("11") << 11 << true << u"minus"_s << u"plusInactive"_s;
    QTest::newRow("10, no grey plus") << 10 << false << u"minus"_s << QString();
    QTest::newRow("9, no grey plus") << 9 << false << u"minus"_s << u"plus"_s;
}

void TstRiderDetailViews::stepper()
{
    QFETCH(int, value);
    QFETCH(bool, inactivePlus);
    QFETCH(QString, minus);
    QFETCH(QString, plus);
    TestApp app;
    WidgetTestHost host;
    // Builds the QML source by concatenation; for row "10" it reads LimitStepper { objectName:
    // "page"; value: 10; showsInactivePlus: true }.
    QVERIFY(host.load("LimitStepper { objectName: \"page\"; value: " + QByteArray::number(value) +
                      "; showsInactivePlus: " + (inactivePlus ? "true" : "false") + " }"));
    QQuickItem *page = host.find(u"page"_s);
    QSignalSpy minusSpy(page, SIGNAL(minus()));
    QSignalSpy plusSpy(page, SIGNAL(plus()));
    QVERIFY(host.find(minus));
    // Clicks every visible button among the four names and fails if any button other than the
    // expected pair is visible. Inactive buttons are clicked too, so the counts below prove that
    // they emit nothing.
    for (const QString &name : {u"minus"_s, u"minusInactive"_s, u"plus"_s, u"plusInactive"_s}) {
        QQuickItem *item = host.find(name);
        if (!item || !item->isVisible())
            continue;
        QVERIFY2(name == minus || name == plus, qPrintable(name));
        click(host.window(), item);
    }
    // When no plus is expected, the grey plus must still exist but be hidden; find must not return
    // null here.
    if (plus.isEmpty())
        QVERIFY(!host.find(u"plusInactive"_s)->isVisible());
    // Only the active buttons emit: a visible minusInactive gives zero minus signals, and
    // plusInactive gives zero plus signals.
    QCOMPARE(minusSpy.count(), minus == u"minus"_s ? 1 : 0);
    QCOMPARE(plusSpy.count(), plus == u"plus"_s ? 1 : 0);
    // After the clicks the shown number still equals the input value, so the stepper itself never
    // changes it.
    QCOMPARE(host.find(u"stepperValue"_s)->property("text").toString(), QString::number(value));
}

void TstRiderDetailViews::mapPage()
{
    TestApp app;
    app.timeCenterService.runTimer();
    // Seeded before the page loads, so the page's first detail and mission plan requests find
    // their answers; the detail carries only the rider's location.
    app.api.ok(StaffRequests::detailPath,
               {{u"location"_s, QVariantMap{{u"lat"_s, 30.0}, {u"lng"_s, 120.0}}}});
    QVariantList plan;
    // Builds twelve plan stops: the first is a pick-up and the rest are deliveries. Each stop
    // moves north by 0.003 and east by 0.002 times i % 4. Stop 5, for example, sits at 30.015,
    // 120.002 with scheduleType 1 and distance 1750.
    for (int i = 0; i < 12; ++i)
        plan.append(QVariantMap{{u"missionPlanType"_s, i == 0 ? u"PICK"_s : u"DELIVERY"_s},
                                {u"lat"_s, 30.0 + 0.003 * i},
                                {u"lon"_s, 120.0 + 0.002 * (i % 4)},
                                {u"orderId"_s, 1000 + i},
                                {u"scheduleType"_s, i % 5 + 1},
                                {u"distance"_s, 350 * i}});
    app.api.ok(StaffRequests::missionPlanPath, {{u"missionPlanVOS"_s, plan}});
    // The waiting end lies 90 seconds ahead, so the countdown is in minutes; workingStateTime is
    // 200 seconds before that end.
    const qint64 end = QDateTime::currentSecsSinceEpoch() + 90;
    WidgetTestHost host;
    QVERIFY(host.load("RiderDetailWithMapView { objectName: \"page\"; width: 375; height: 667; arguments: "
                      "({ rider: { id: 101, name: \"张三\", mobile: \"13800000101\", workingState: 6, "
                      "workingStateTime: " +
                          QByteArray::number(end - 200) +
                          ", maxOrderCount: 10, maxTransferCount: 2, "
                          "transferCount: 3, waitingEndTime: " +
                          QByteArray::number(end) + " } }) }",
                      {375, 667}));
    auto *map = host.find<MapView>(u"riderMap"_s);
    QVERIFY(map);
    QCOMPARE(map->minZoom(), 13.0);
    QCOMPARE(map->maxZoom(), 25.0);
    // Expects 1 + 12 + 12 = 25 markers, one for the rider and two sets of twelve for the stops.
    // QTRY is needed because the markers arrive only after the seeded answers are handled.
    QTRY_COMPARE(map->controller()->markers().size(), 1 + 12 + 12);
    QCOMPARE(map->controller()->polylines().size(), 2);
    // The mask hides once drawing is done, and the camera animation must finish before the zoom is
    // read.
    QTRY_VERIFY(!host.find(u"mapMask"_s)->isVisible());
    QTRY_VERIFY(!map->controller()->isAnimating());
    // After the animation settles, the zoom is 15, inside the 13 to 25 range checked above.
    QCOMPARE(map->camera().zoom, 15.0);
    QVERIFY(host.find(u"waitingBanner"_s)->isVisible());
    // With 90 seconds left the countdown reads 1分.
    QTRY_COMPARE(host.find(u"waitingCountdown"_s)->property("text").toString(), u"1分"_s);
    QCOMPARE(host.find(u"riderName"_s)->property("text").toString(), u"张三"_s);
    QCOMPARE(host.find(u"takeLimit"_s)->property("text").toString(), u"10单"_s);
    // The remaining count is maxTransferCount minus transferCount, 2 − 3 = −1, and it is shown
    // unclamped.
    QCOMPARE(host.find(u"transferRemain"_s)->property("text").toString(), u"-1单"_s);
    // maxOrderCount 10 puts the take stepper at the top of its range, where the stepper table
    // shows the grey plus.
    QVERIFY(host.find(u"plusInactive"_s)->isVisible());
    QVERIFY(host.find(u"offlineRider"_s)->isVisible());
    QVERIFY(host.find(u"refreshMap"_s));
    // Waits for the sheet's snap animation to stop so that the screenshot shows it at rest.
    QTRY_VERIFY(!Find::runningAnimation(host.root())); // the sheet's first snap
    host.window().grabWindow().save(QDir::temp().filePath(u"RiderDetailWithMapView.png"_s));
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

void TstRiderDetailViews::pageWithoutMap()
{
    TestApp app;
    app.timeCenterService.runTimer();
    // Only 30 seconds are left, under a minute, so the countdown below is in seconds, starting
    // with 剩余 and ending with 秒.
    const qint64 end = QDateTime::currentSecsSinceEpoch() + 30;
    WidgetTestHost host;
    QVERIFY(host.load("RiderDetailView { objectName: \"page\"; width: 375; height: 667; arguments: "
                      "({ rider: { id: 101, name: \"张三\", workingState: 7, workingStateTime: 0, "
                      "maxOrderCount: 10, maxTransferCount: 1, transferCount: 0, waitingEndTime: " +
                          QByteArray::number(end) + " } }) }",
                      {375, 667}));
    QTRY_VERIFY(host.find(u"waitingCountdown"_s)->property("text").toString().startsWith(u"剩余"_s));
    QVERIFY(host.find(u"waitingCountdown"_s)->property("text").toString().endsWith(u"秒"_s));
    QCOMPARE(host.find(u"workState"_s)->property("text").toString(), QString());
    QVERIFY(!host.find(u"workStateCounter"_s)->isVisible());
    // The remaining count is 1 − 0 = 1.
    QCOMPARE(host.find(u"transferRemain"_s)->property("text").toString(), u"1单"_s);
    // At 10 no plus at all; at 1 the grey minus and the plus.
    QQuickItem *take = host.find(u"takeStepper"_s);
    QVERIFY(!Find::item(take, u"plusInactive"_s)->isVisible());
    QQuickItem *transfer = host.find(u"transferStepper"_s);
    QVERIFY(Find::item(transfer, u"minusInactive"_s));
    QVERIFY(Find::item(transfer, u"plus"_s)->isVisible());
    // No request is expected from the page without a map, so the api records none.
    QCOMPARE(app.api.count(), 0);
    host.window().grabWindow().save(QDir::temp().filePath(u"RiderDetailView.png"_s));
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

// Runs the whole app from sign-in. It relies on the seeded data holding 王小明 with a take limit
// below 10, so that the plus stays active.
void TstRiderDetailViews::flowThroughTheRiderTab()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000001"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    QVERIFY(flow.tap(u"tab-1"_s));
    QQuickItem *riders = flow.find(u"tabPage-RiderView"_s);
    // 王小明 has a pick-up and a dozen deliveries on his plan.
    const QString name = u"王小明"_s;
    QTRY_VERIFY(WidgetTestHost::rowTexts(riders, u"riderName"_s).contains(name));
    // Rows are named row<index>, so the name's position among the rows' riderName texts selects
    // the row item.
    const QString rowName = u"row%1"_s.arg(WidgetTestHost::rowTexts(riders, u"riderName"_s).indexOf(name));
    QQuickItem *row = Find::item(riders, rowName);
    const int before = WidgetTestHost::textOf(Find::item(row, u"maxCount"_s), u"countValue"_s).toInt();
    QVERIFY(before < 10);
    flow.tapItem(row);
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RiderDetailWithMap));

    // The map with its markers, the sheet over it.
    QQuickItem *page = nullptr;
    // Assigns inside QTRY, so page holds the top page once it has come to rest.
    QTRY_VERIFY((page = flow.restingTop()));
    auto *map = qobject_cast<MapView *>(Find::item(page, u"riderMap"_s));
    QVERIFY(map);
    QTRY_VERIFY(map->controller()->markers().size() > 1);
    QTRY_VERIFY(!Find::item(page, u"mapMask"_s)->isVisible());
    QVERIFY(Find::item(page, u"riderSheet"_s)->isVisible());
    const qsizetype markers = map->controller()->markers().size();
    auto *detail = flow.app->container.find<RiderDetailWithMapController>();
    QVERIFY(detail);
    // The refresh draws twice: the rider's position, then the plan.
    QSignalSpy redrawn(detail->map(), &PageMap::markersChanged);
    QVERIFY(flow.tap(u"refreshMap"_s));
    QTRY_VERIFY(redrawn.count() >= 2);
    // After both redraws, the marker count returns to what it was before the refresh.
    QTRY_COMPARE(map->controller()->markers().size(), markers);

    // Raise 带单量 with the sheet pulled up, then back: the row shows it without a reload.
    QObject *sheet = Find::item(page, u"riderSheet"_s);
    QSignalSpy snapped(sheet, SIGNAL(snapped(int)));
    // Calls the QML method with QVariant arguments, as QML functions take them: 1 as the first
    // argument and a null second.
    QMetaObject::invokeMethod(sheet, "snapTo", Q_ARG(QVariant, 1), Q_ARG(QVariant, QVariant()));
    QTRY_COMPARE(snapped.count(), 1);
    QQuickItem *take = Find::item(page, u"takeStepper"_s);
    flow.tapItem(Find::item(take, u"plus"_s));
    // The take limit rises by exactly one from the value the row showed before.
    QTRY_COMPARE(WidgetTestHost::textOf(page, u"takeLimit"_s), u"%1单"_s.arg(before + 1));
    QVERIFY(flow.tap(u"topBarLeading"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    // Looks up the row again by its name on the tab and reads its maxCount, which must show the
    // raised limit.
    QCOMPARE(WidgetTestHost::textOf(Find::item(Find::item(riders, rowName), u"maxCount"_s), u"countValue"_s)
                 .toInt(),
             before + 1);

    // A role switch: the tab reloads without that rider.
    flow.tapItem(Find::item(riders, rowName));
    QTRY_COMPARE(flow.app->navigator.topPage(), viewOf(Page::RiderDetailWithMap));
    // The role switch goes through a sheet, its row 1 and a confirm dialog, and then the stack
    // returns to the main tab.
    QVERIFY(flow.tap(u"roleSwitch"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"CommonSheet"_s);
    QVERIFY(flow.tap(u"commonSheetRow-1"_s));
    QTRY_COMPARE(flow.app->navigator.topPage(), u"ConfirmDialog"_s);
    QVERIFY(flow.tap(u"confirmDialogConfirm"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::MainTab}));
    // Waits for a non-empty list that lacks the rider, so a list that is briefly empty while
    // reloading does not pass early.
    QTRY_VERIFY(!WidgetTestHost::rowTexts(riders, u"riderName"_s).isEmpty() &&
                !WidgetTestHost::rowTexts(riders, u"riderName"_s).contains(name));
    // Any warning collected during the flow fails the test, and the warnings are printed.
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstRiderDetailViews)

} // namespace rider_detail_views_test

#include "tst_rider_detail_views.moc"
