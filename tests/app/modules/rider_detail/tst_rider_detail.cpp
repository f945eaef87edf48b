/*
 * Exercises the rider detail pages against a scripted server. Each test queues answers per request
 * path on `TestApp`'s api before it opens anything, because the rider tab loads its list as it
 * opens and the detail page loads as it starts. `RiderPages` opens the tab with one sample rider,
 * then opens the detail page that a tap on the first row would push. The tests then drive that
 * controller and check the markers and polylines drawn from the mission plan, the config requests
 * sent for limits and type, the banner texts, and the dialogs and reloads behind offline, dispatch
 * and role changes. The helpers turn marker and polyline lists into id lists, so a whole map can
 * be compared in one line.
 */
#include "app/data/models/order_detail.h"
#include "app/data/models/task_model.h"
#include "app/modules/loader/controllers/loader_controller.h"
#include "app/modules/rider/controllers/rider_controller.h"
#include "app/modules/rider_detail/controllers/rider_detail_controller.h"
#include "app/modules/rider_detail/controllers/rider_detail_with_map_controller.h"
#include "app/utils/marker_images.h"
#include "app/modules/shared/role_switch.h"
#include "app/widgets/dialogs/common_sheet_state.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "app/modules/butler/controllers/butler_controller.h"
#include "app/modules/rider_detail/controllers/rider_panel.h"
#include "app/modules/shared/staff_requests.h"
#include "app/utils/order_detail_opener.h"
#include "support/list_rows.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace rider_detail_test {

// Builds one mission-plan entry shaped like the server's JSON, with the point's coordinates under
// "lat" and "lon" and a title made from its latitude. `orderId` and `scheduleType` are added only
// when valid, so leaving them out checks the defaults the reader applies.
QVariantMap point(const QString &type, double lat, double lon, qint64 distance, const QVariant &orderId = {},
                  const QVariant &scheduleType = {})
{
    QVariantMap map{{u"missionPlanType"_s, type},
                    {u"lat"_s, lat},
                    {u"lon"_s, lon},
                    {u"distance"_s, distance},
                    {u"title"_s, u"T%1"_s.arg(lat)}};
    // A default-constructed QVariant is invalid, which is how a caller asks for the key to be
    // absent.
    if (orderId.isValid())
        map.insert(u"orderId"_s, orderId);
    if (scheduleType.isValid())
        map.insert(u"scheduleType"_s, scheduleType);
    return map;
}

// The detail answer's position uses "lng", unlike the plan points' "lon". The rider marker is
// expected at (30.0, 120.0) from it.
const QVariantMap riderLocation{{u"lat"_s, 30.0}, {u"lng"_s, 120.0}};

// Sorted so the comparison does not depend on the order markers are drawn in. The expected lists
// in `planShapes_data` are written already sorted, e.g. "leg-0" before "rider" before "stop-1".
QStringList ids(const QList<MapMarker> &markers)
{
    QStringList result;
    for (const MapMarker &marker : markers)
        result.append(marker.id);
    result.sort();
    return result;
}

// Left unsorted on purpose: the order is checked, and `planShapes` reads index 0 as "route" and
// index 1 as "firstLeg".
QStringList ids(const QList<MapPolyline> &lines)
{
    QStringList result;
    for (const MapPolyline &line : lines)
        result.append(line.id);
    return result;
}

// Midpoints come from floating-point arithmetic, so exact equality could fail for a value like
// 30.05. A tolerance of 1e-9 degrees is used instead.
bool near(const LatLng &a, const LatLng &b)
{
    return qAbs(a.latitude - b.latitude) < 1e-9 && qAbs(a.longitude - b.longitude) < 1e-9;
}

// Returns a pointer into `markers`, which stays usable only while that list is unchanged. Returns
// nullptr when no id matches.
const MapMarker *marker(const QList<MapMarker> &markers, const QString &id)
{
    for (const MapMarker &m : markers) {
        if (m.id == id)
            return &m;
    }
    return nullptr;
}

// The rider tab with one rider (the sample with `rider`'s fields over it).
OpenedPage<RiderController> riderTab(TestApp &app, const QVariantMap &rider)
{
    // The sample every test starts from. Id 101 is what later requests must send as "userId", the
    // name appears in dialog texts, and the limits 3 and 2 with `isPartTime` false are the "3 2
    // 全职" start state.
    QVariantMap record{{u"id"_s, 101},          {u"name"_s, u"张三"_s},  {u"mobile"_s, u"13800000101"_s},
                       {u"workingState"_s, 1},  {u"maxOrderCount"_s, 3}, {u"maxTransferCount"_s, 2},
                       {u"transferCount"_s, 1}, {u"isPartTime"_s, false}};
    // QMap's insert of a whole map overwrites keys already present. So `{"maxOrderCount", 9}`
    // replaces the sample's 3 and leaves the other fields as they were.
    record.insert(rider);
    // Scripted before the tab opens, since the tab requests its list while opening.
    app.api.ok(RiderController::path, {{u"riders"_s, QVariantList{record}}});
    return OpenedPage<RiderController>::mainTabPage(app);
}

// The detail page that a tap on the tab's first row opens, once the row is there.
template<class Detail>
OpenedPage<Detail> firstRowsDetail(OpenedPage<RiderController> &tab,
                                   const typename OpenedPage<Detail>::Options &options)
{
    (void)QTest::qWaitFor([&tab] { return tab.controller.currentList()->rowCount() == 1; });
    // Pushes the detail page for row 0. `top` then wraps whichever page is on top of the
    // navigator, passing `options` through so hooks such as `beforeStart` run before the page
    // starts.
    tab.controller.openDetail(0);
    return OpenedPage<Detail>::top(tab.app, options);
}

// The rider tab with one rider, and the detail page its row opened.
template<class Detail> struct RiderPages
{
    // `tab` is built first and `page` from it. This holds only because `tab` is declared above
    // `page`, and members are initialised in declaration order.
    explicit RiderPages(TestApp &app, const QVariantMap &rider = {},
                        const typename OpenedPage<Detail>::Options &options = {})
        : tab(riderTab(app, rider)), page(firstRowsDetail<Detail>(tab, options))
    {}
    // The row as the list currently renders it, read from the list model rather than the detail
    // page.
    [[nodiscard]] WorkerCard row() const { return workerRow(list.currentList(), 0); }
    // The list's own record of the row, which the page changes in place.
    [[nodiscard]] RiderModel record() const
    {
        // Dereferences the shared record behind row 0's handle. The detail page edits that same
        // object, so a change made on the page shows up here without a reload.
        return *sharedRecord<RiderModel>(list.currentList()->handle(0));
    }
    OpenedPage<RiderController> tab;
    OpenedPage<Detail> page;
    // These references are bound after `tab` and `page` exist, again by declaration order. Moving
    // them above those members would bind them to unbuilt objects.
    RiderController &list = tab.controller;
    Detail &detail = page.controller;
};

using MapPage = RiderPages<RiderDetailWithMapController>;

class TstRiderDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Marker image helpers, tested without any page: distance labels, stop backgrounds and the
    // numbered stop icon.
    void distanceText_data();
    void distanceText();
    void stopBackground_data();
    void stopBackground();
    void stopIconText_data();
    void stopIconText();

    // Map drawing from the detail and mission-plan answers, including failed, late and overlapping
    // loads, and taps on the drawn markers.
    void planShapes_data();
    void planShapes();
    void failedPlanKeepsTheFirstLegOfTheLastPlan();
    void failedDetailKeepsTheMap();
    void refreshDuringALoadLeavesOneSet();
    void refusedRefreshDuringALoadKeepsItsMap();
    void detailBeforeMapCentresOnceReady();
    void stopTaps();

    // Limit and type changes: what each tap sends, how a change made while another runs is built,
    // and where the stepper stops.
    void limits_data();
    void limits();
    void changeDuringAnother_data();
    void changeDuringAnother();
    void stepsStopAtTheLimits();
    void refusedChangeKeepsTheValue();
    void typeSheetSendsAlsoTheCurrentType();
    void changeRedrawsTheListInPlace();

    // The waiting banner and the actions that close the page or change the lists under it.
    void bannerText_data();
    void bannerText();
    void finishDispatchHidesTheBanner();
    void offlineToastsAndReloadsTheMap();
    void roleSwitchReloadsTheNewRolesList();
    void roleSwitchClosesOnce();
};

void TstRiderDetail::distanceText_data()
{
    // Zero gives no text at all. Below 1000 m the value is metres with one decimal. From 1000 m it
    // is kilometres with one decimal, so 12340 becomes "12.3km" and 1500 becomes "1.5km".
    QTest::addColumn<qint64>("metres");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << qint64(0) << QString();
    QTest::newRow("350") << qint64(350) << u"350.0m"_s;
    QTest::newRow("999") << qint64(999) << u"999.0m"_s;
    QTest::newRow("1000") << qint64(1000) << u"1.0km"_s;
    QTest::newRow("1500") << qint64(1500) << u"1.5km"_s;
    QTest::newRow("12340") << qint64(12340) << u"12.3km"_s;
}

void TstRiderDetail::distanceText()
{
    QFETCH(qint64, metres);
    QFETCH(QString, text);
    // Pure function, no app needed.
    QCOMPARE(MarkerImages::distanceText(metres), text);
}

void TstRiderDetail::stopBackground_data()
{
    QTest::addColumn<QVariant>("scheduleType");
    QTest::addColumn<QString>("asset");
    // Types 1 and 5 and an absent type all map to blue, 2 and 3 to orange, and 4 to green.
    const QString blue = u"assets/public/blue_marker_bg.png"_s;
    const QString orange = u"assets/public/orange_marker_bg.png"_s;
    QTest::newRow("1") << QVariant(1) << blue;
    QTest::newRow("2") << QVariant(2) << orange;
    QTest::newRow("3") << QVariant(3) << orange;
    QTest::newRow("4") << QVariant(4) << u"assets/public/green_marker_bg.png"_s;
    QTest::newRow("5") << QVariant(5) << blue;
    QTest::newRow("absent") << QVariant() << blue;
}

void TstRiderDetail::stopBackground()
{
    QFETCH(QVariant, scheduleType);
    QFETCH(QString, asset);
    // Read through the record, so that the default of an absent type counts.
    QVariantMap json{{u"lat"_s, 1.0}};
    // The key is omitted for the "absent" row, so `fromJson`'s default decides the background.
    if (scheduleType.isValid())
        json.insert(u"scheduleType"_s, scheduleType);
    const MissionPlan plan = MissionPlan::fromJson(QJsonObject::fromVariantMap(json));
    QCOMPARE(MarkerImages::stopBackground(plan.scheduleType), asset);
    // Loading each expected asset at ratio 2 must give a real image, which shows the path names an
    // existing file.
    QVERIFY(!MarkerImages::stopBackgroundImage(asset, 2).isNull());
}

void TstRiderDetail::stopIconText_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("textX");
    // At each ratio, a one-digit number's text starts at 7 × ratio (7, 14 or 21 px). Two digits
    // start at 4 px whatever the ratio.
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        QTest::addRow("9 at %g", ratio) << ratio << 9 << int(7 * ratio);
        QTest::addRow("10 at %g", ratio) << ratio << 10 << 4;
    }
}

void TstRiderDetail::stopIconText()
{
    QFETCH(qreal, ratio);
    QFETCH(int, number);
    QFETCH(int, textX);
    // `int(7 * ratio)` in the data truncates the same way an int conversion would.
    QCOMPARE(MarkerImages::stopTextX(number, ratio), textX);
    // On a black square, the white text's leftmost pixel lies just right of where it starts.
    QImage black(int(25 * ratio), int(25 * ratio), QImage::Format_ARGB32_Premultiplied);
    // Filled black so the only pixels brighter than the 128 threshold below are the white digits.
    black.fill(Qt::black);
    const QImage icon = MarkerImages::stopIcon(black, number, ratio).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(int(25 * ratio), int(25 * ratio)));
    // Start beyond the image, so an icon with no bright pixel leaves `left` at the width. At ratio
    // 1 that is 25, well past 7 + 3, so the check fails rather than passing on empty.
    int left = icon.width();
    int top = icon.height();
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            if (qGray(icon.pixel(x, y)) > 128) {
                left = qMin(left, x);
                top = qMin(top, y);
            }
        }
    }
    // The first lit column must fall within 3 × ratio of the text's start. At ratio 2 with the
    // number 9, that means columns 14 to 20.
    QVERIFY2(left >= textX && left <= textX + 3 * ratio, qPrintable(QString::number(left)));
    // The text begins at least 2 × ratio pixels below the top edge.
    QVERIFY(top >= int(2 * ratio));
    // And it round-trips as the PNG the map is handed.
    QCOMPARE(QImage::fromData(MarkerImages::png(icon)).size(), icon.size());
}

void TstRiderDetail::planShapes_data()
{
    QTest::addColumn<QVariantList>("plan");
    QTest::addColumn<QStringList>("markers");
    QTest::addColumn<QStringList>("lines");
    // Three points give one leg label per point (leg-0 to leg-2), stops numbered from 1, and the
    // rider marker. Lines are the whole route plus the first leg from the rider.
    QTest::newRow("pick, two deliveries")
        << QVariantList{point(u"PICK"_s, 30.1, 120.1, 350), point(u"DELIVERY"_s, 30.2, 120.2, 999, 7, 2),
                        point(u"DELIVERY"_s, 30.4, 120.4, 1500, 8)}
        << QStringList{u"leg-0"_s, u"leg-1"_s, u"leg-2"_s, u"rider"_s, u"stop-1"_s, u"stop-2"_s, u"stop-3"_s}
        << QStringList{u"route"_s, u"firstLeg"_s};
    // A single point still gets a leg label, a stop and both lines.
    QTest::newRow("one point") << QVariantList{point(u"DELIVERY"_s, 30.2, 120.2, 0, 7)}
                               << QStringList{u"leg-0"_s, u"rider"_s, u"stop-1"_s}
                               << QStringList{u"route"_s, u"firstLeg"_s};
    // With no plan only the rider marker is drawn, and no polylines.
    QTest::newRow("empty") << QVariantList{} << QStringList{u"rider"_s} << QStringList{};
}

void TstRiderDetail::planShapes()
{
    QFETCH(QVariantList, plan);
    QFETCH(QStringList, markers);
    QFETCH(QStringList, lines);
    TestApp app;
    app.api.ok(StaffRequests::detailPath, {{u"location"_s, riderLocation}});
    app.api.ok(StaffRequests::missionPlanPath, {{u"missionPlanVOS"_s, plan}});
    // The ratio is set before the page starts, so every icon is rendered at 2×. The reference
    // images built below use the same ratio so the PNG bytes can match.
    MapPage page(app, {}, {.beforeStart = [](RiderDetailWithMapController &c) { c.setPixelRatio(2); }});
    // Waits for the plan request to go out; the markers then appear asynchronously, hence QTRY.
    QVERIFY(app.api.waitFor(StaffRequests::missionPlanPath));
    QTRY_COMPARE(ids(page.detail.map()->markers()), markers);
    QCOMPARE(ids(page.detail.map()->polylines()), lines);
    // Both loads identify the rider by the row record's id.
    QCOMPARE(app.api.last(StaffRequests::detailPath).param(u"userId"_s), u"101"_s);
    QCOMPARE(app.api.last(StaffRequests::missionPlanPath).param(u"userId"_s), u"101"_s);

    const QList<MapMarker> &all = page.detail.map()->markers();
    const MapMarker *rider = marker(all, u"rider"_s);
    QCOMPARE(rider->position, (LatLng{30.0, 120.0}));
    QCOMPARE(rider->title, u"张三"_s);
    // The rider marker is anchored at its vertical centre.
    QCOMPARE(rider->anchorY, 0.5);
    // The icon and position checks below need the three-point row.
    if (plan.size() < 3)
        return;
    // The pick-up is the station picture; the numbers count it.
    QVERIFY(marker(all, u"stop-1"_s)->iconPath.endsWith(u"station_icon.png"_s));
    // The pick stop uses a file path for its icon, so no rendered PNG is attached.
    QVERIFY(marker(all, u"stop-1"_s)->iconPng.isEmpty());
    // Stop 2 is the delivery with schedule type 2, so an orange background numbered 2. Stop 3 has
    // no type and defaults to blue, numbered 3. Since the pick is stop 1, deliveries are numbered
    // after it.
    const QImage orange = MarkerImages::stopBackgroundImage(u"assets/public/orange_marker_bg.png"_s, 2);
    QCOMPARE(QImage::fromData(marker(all, u"stop-2"_s)->iconPng),
             QImage::fromData(MarkerImages::png(MarkerImages::stopIcon(orange, 2, 2))));
    const QImage blue = MarkerImages::stopBackgroundImage(u"assets/public/blue_marker_bg.png"_s, 2);
    QCOMPARE(QImage::fromData(marker(all, u"stop-3"_s)->iconPng),
             QImage::fromData(MarkerImages::png(MarkerImages::stopIcon(blue, 3, 2))));
    // Each label halfway along the leg to its point, with that point's distance.
    QVERIFY(near(marker(all, u"leg-0"_s)->position, LatLng{30.05, 120.05}));
    QVERIFY(near(marker(all, u"leg-1"_s)->position, LatLng{30.15, 120.15}));
    QVERIFY(near(marker(all, u"leg-2"_s)->position, LatLng{30.3, 120.3}));
    // Leg 2's distance of 1500 becomes "1.5km" through `distanceText`, rendered at ratio 2.
    QCOMPARE(QImage::fromData(marker(all, u"leg-2"_s)->iconPng),
             QImage::fromData(MarkerImages::png(MarkerImages::legLabel(u"1.5km"_s, 2))));
    // At ratio 2 the label image is 250 × 44 px.
    QCOMPARE(QImage::fromData(marker(all, u"leg-2"_s)->iconPng).size(), QSize(250, 44));
    // "route" holds one point per plan stop, three here, without the rider. "firstLeg" runs from
    // the rider to the first stop.
    QCOMPARE(page.detail.map()->polylines().at(0).points.size(), 3);
    QCOMPARE(page.detail.map()->polylines().at(1).points, (QList<LatLng>{{30.0, 120.0}, {30.1, 120.1}}));
    // Opaque ARGB colour of the first leg.
    QCOMPARE(page.detail.map()->polylines().at(1).color, QColor(0xFF0855F2u));
}

void TstRiderDetail::failedPlanKeepsTheFirstLegOfTheLastPlan()
{
    TestApp app;
    app.api.ok(StaffRequests::detailPath, {{u"location"_s, riderLocation}});
    // Only the first plan load succeeds; every later plan request fails with the given message.
    app.api.once(
        StaffRequests::missionPlanPath,
        ApiAnswer::ok({{u"missionPlanVOS"_s, QVariantList{point(u"DELIVERY"_s, 30.2, 120.2, 350, 7),
                                                          point(u"DELIVERY"_s, 30.4, 120.4, 350, 8)}}}));
    app.api.fail(StaffRequests::missionPlanPath, 1, u"服务忙"_s);
    MapPage page(app);
    // Five markers: two legs, two stops and the rider.
    QTRY_COMPARE(page.detail.map()->markers().size(), 5);
    page.detail.fetchDetail();
    // The second plan request belongs to the refresh, whose answer is the failure.
    QVERIFY(app.api.waitFor(StaffRequests::missionPlanPath, 2));
    // After the failure, the stops and later legs go. Only the rider and the first leg of the last
    // good plan remain, and that leg still ends at its first delivery.
    QTRY_COMPARE(ids(page.detail.map()->markers()), (QStringList{u"leg-0"_s, u"rider"_s}));
    QCOMPARE(ids(page.detail.map()->polylines()), QStringList{u"firstLeg"_s});
    QCOMPARE(page.detail.map()->polylines().at(0).points.last(), (LatLng{30.2, 120.2}));
    QCOMPARE(app.toasts, QStringList{u"服务忙"_s});
}

void TstRiderDetail::failedDetailKeepsTheMap()
{
    TestApp app;
    // Detail answers in turn: first with a position, then one with none, then failures from then
    // on.
    app.api.once(StaffRequests::detailPath, ApiAnswer::ok({{u"location"_s, riderLocation}}));
    app.api.once(StaffRequests::detailPath, ApiAnswer::ok({})); // no location
    app.api.fail(StaffRequests::detailPath, 1, u"人员不存在"_s);
    app.api.ok(StaffRequests::missionPlanPath,
               {{u"missionPlanVOS"_s, QVariantList{point(u"DELIVERY"_s, 30.2, 120.2, 350, 7)}}});
    MapPage page(app);
    // Three markers: leg-0, rider and stop-1.
    QTRY_COMPARE(page.detail.map()->markers().size(), 3);
    const QList<MapMarker> before = page.detail.map()->markers();
    page.detail.fetchDetail();
    page.detail.fetchDetail();
    QTRY_COMPARE(app.toasts, QStringList{u"人员不存在"_s});
    // Neither refresh fetched a plan: the one without a position and the failed one both leave the
    // drawn map as it was, and only the failure toasts.
    QCOMPARE(app.api.count(StaffRequests::missionPlanPath), 1);
    QCOMPARE(page.detail.map()->markers(), before);
}

void TstRiderDetail::refreshDuringALoadLeavesOneSet()
{
    TestApp app;
    // The first load's position answers late, after the refresh's whole load.
    app.api.once(StaffRequests::detailPath,
                 ApiAnswer::ok({{u"location"_s, QVariantMap{{u"lat"_s, 1.0}, {u"lng"_s, 2.0}}}}).after(300));
    app.api.ok(StaffRequests::detailPath, {{u"location"_s, riderLocation}});
    app.api.ok(StaffRequests::missionPlanPath,
               {{u"missionPlanVOS"_s, QVariantList{point(u"PICK"_s, 30.1, 120.1, 350),
                                                   point(u"DELIVERY"_s, 30.2, 120.2, 350, 7)}}});
    MapPage page(app);
    // Waiting until the first request is sent makes the refresh overlap it.
    QVERIFY(app.api.waitFor(StaffRequests::detailPath));
    page.detail.fetchDetail();
    QTRY_COMPARE(page.detail.map()->markers().size(), 5);
    // Even after the held-back answer arrives, the map still shows one set of five markers.
    QVERIFY(app.waitAnswered(StaffRequests::detailPath, 2)); // the late one too
    QCOMPARE(ids(page.detail.map()->markers()),
             (QStringList{u"leg-0"_s, u"leg-1"_s, u"rider"_s, u"stop-1"_s, u"stop-2"_s}));
    // The late position, latitude 1.0, did not replace the refresh's 30.0.
    QCOMPARE(page.detail.riderLocation()->lat, 30.0);
    // The late answer started no plan load of its own.
    QCOMPARE(app.api.count(StaffRequests::missionPlanPath), 1);
}

// The refresh is refused while the first load is on its way: the first load's
// answer is the newest that came, and its map is drawn.
void TstRiderDetail::refusedRefreshDuringALoadKeepsItsMap()
{
    TestApp app;
    // The first answer is held back 200 ms, while the refresh fails at once. The failure thus
    // arrives before the first load's success.
    app.api.once(StaffRequests::detailPath, ApiAnswer::ok({{u"location"_s, riderLocation}}).after(200));
    app.api.fail(StaffRequests::detailPath, 1, u"服务忙"_s);
    app.api.ok(StaffRequests::missionPlanPath,
               {{u"missionPlanVOS"_s, QVariantList{point(u"DELIVERY"_s, 30.2, 120.2, 350, 7)}}});
    MapPage page(app);
    QVERIFY(app.api.waitFor(StaffRequests::detailPath));
    page.detail.fetchDetail();
    QVERIFY(app.waitAnswered(StaffRequests::missionPlanPath));
    // Waits until nothing is pending, so a stray later redraw would show in the checks below.
    QVERIFY(app.waitIdle());
    // The first load's single-stop map is drawn.
    QCOMPARE(ids(page.detail.map()->markers()), (QStringList{u"leg-0"_s, u"rider"_s, u"stop-1"_s}));
    QCOMPARE(app.toasts, QStringList{u"服务忙"_s});
}

void TstRiderDetail::detailBeforeMapCentresOnceReady()
{
    TestApp app;
    app.api.ok(StaffRequests::detailPath, {{u"location"_s, riderLocation}});
    app.api.ok(StaffRequests::missionPlanPath, {{u"missionPlanVOS"_s, QVariantList{}}});
    MapPage page(app, {}, {.beforeStart = [](RiderDetailWithMapController &c) { c.setPixelRatio(3); }});
    // Only the rider marker, from an empty plan. The mask stays up because no map view exists yet.
    QTRY_COMPARE(page.detail.map()->markers().size(), 1);
    QVERIFY(page.detail.showMask());

    MapController map;
    // The view arrives after the data, and centring happens then.
    page.detail.onMapCreated(&map);
    QCOMPARE(map.renderFps(), 60);
    QTRY_VERIFY(!map.isAnimating());
    // Zoom 15, centred on the rider's longitude.
    QCOMPARE(map.camera().zoom, 15.0);
    QCOMPARE(map.camera().target.longitude, 120.0);
    // The camera's latitude sits 0.01 south of the rider's 30.0. The tolerance absorbs the
    // floating-point result.
    QVERIFY(qAbs(map.camera().target.latitude - 29.99) < 1e-9);
    // The mask lifts once the camera has settled.
    QTRY_VERIFY(!page.detail.showMask());
}

void TstRiderDetail::stopTaps()
{
    TestApp app;
    app.api.ok(StaffRequests::detailPath, {{u"location"_s, riderLocation}});
    app.api.ok(StaffRequests::missionPlanPath,
               {{u"missionPlanVOS"_s, QVariantList{point(u"PICK"_s, 30.1, 120.1, 350),
                                                   point(u"DELIVERY"_s, 30.2, 120.2, 350, 1001)}}});
    // The order detail answer whose id and task status are checked in the pushed page's arguments.
    app.api.ok(OrderDetailOpener::path, {{u"id"_s, 1001}, {u"title"_s, u"#12"_s}, {u"taskStatus"_s, 3}});
    MapController map;
    // The map view is attached before the page starts, the reverse of
    // `detailBeforeMapCentresOnceReady`.
    MapPage page(app, {}, {.beforeStart = [&map](RiderDetailWithMapController &c) { c.onMapCreated(&map); }});
    QTRY_COMPARE(page.detail.map()->markers().size(), 5);
    const QList<MapMarker> before = page.detail.map()->markers();
    map.setMarkers(before); // as the view hands them on

    map.tapMarker(u"stop-1"_s);
    // Tapping the pick stop opens its info window instead of navigating.
    QCOMPARE(map.infoWindowMarkerId(), u"stop-1"_s);
    // A leg label tap sends nothing.
    QVERIFY(app.startsNoRequest([&] { map.tapMarker(u"leg-1"_s); }));

    // Stop 2 is the delivery with order id 1001. Tapping it fetches that order, then pushes the
    // order detail page.
    map.tapMarker(u"stop-2"_s);
    QTRY_COMPARE(app.navigator.topPage(), viewOf(Page::OrderDetail));
    QCOMPARE(app.api.last(OrderDetailOpener::path).param(u"orderId"_s), u"1001"_s);
    const QVariantMap arguments = app.navigator.top()->arguments;
    // The pushed page gets both a task model and the fetched order detail.
    QCOMPARE(arguments.value(u"taskModel"_s).value<TaskModel>().id, 1001);
    QCOMPARE(arguments.value(u"orderDetail"_s).value<OrderDetail>().taskStatus, 3);
    // Coming back neither reloads anything nor redraws the map.
    QVERIFY(app.startsNoRequest([&] { app.navigator.back(); }));
    QCOMPARE(page.detail.map()->markers(), before);
}

void TstRiderDetail::limits_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("sentTake");
    QTest::addColumn<QString>("sentTransfer");
    // Take rows send the new take limit and no transfer limit. Reduce from 2 sends 1, and add from
    // 1 sends 2.
    QTest::newRow("take + from 0") << u"addTake"_s << 0 << u"1"_s << QString();
    QTest::newRow("take + from 1") << u"addTake"_s << 1 << u"2"_s << QString();
    QTest::newRow("take - from 2") << u"reduceTake"_s << 2 << u"1"_s << QString();
    QTest::newRow("take - from 11") << u"reduceTake"_s << 11 << u"10"_s << QString();
    // Transfer rows keep the take limit at 3 and send it with the new transfer value, e.g. 10 − 1
    // = 9.
    QTest::newRow("transfer + from 0") << u"addTransfer"_s << 0 << u"3"_s << u"1"_s;
    QTest::newRow("transfer - from 10") << u"reduceTransfer"_s << 10 << u"3"_s << u"9"_s;
}

void TstRiderDetail::limits()
{
    QFETCH(QString, operation);
    QFETCH(int, from);
    QFETCH(QString, sentTake);
    QFETCH(QString, sentTransfer);
    TestApp app;
    app.api.ok(StaffRequests::configPath);
    const bool take = operation.endsWith(u"Take"_s);
    // For take rows both entries name `maxOrderCount`, with the same value `from`. For transfer
    // rows the transfer limit is `from` and the take limit is 3.
    RiderPages<RiderDetailController> page(app, {{take ? u"maxOrderCount"_s : u"maxTransferCount"_s, from},
                                                 {u"maxOrderCount"_s, take ? from : 3}});
    // Called by name through the meta-object, so each of these must be invokable on the
    // controller. The reduce-transfer name is `reduceTransferCount`.
    QMetaObject::invokeMethod(&page.detail, operation == u"addTake"_s       ? "addMaxTakeCount"
                                            : operation == u"reduceTake"_s  ? "reduceMaxTakeCount"
                                            : operation == u"addTransfer"_s ? "addMaxTransferCount"
                                                                            : "reduceTransferCount");
    QVERIFY(app.api.waitFor(StaffRequests::configPath));
    const RecordedRequest sent = app.api.last(StaffRequests::configPath);
    QCOMPARE(sent.param(u"userId"_s), u"101"_s);
    QCOMPARE(sent.param(u"maxOrderCount"_s), sentTake);
    // An empty expected transfer means the key must be absent, not just empty.
    QCOMPARE(sent.hasParam(u"maxTransferCount"_s), !sentTransfer.isEmpty());
    QCOMPARE(sent.param(u"maxTransferCount"_s), sentTransfer);
    // A limit change never sends the part-time flag.
    QCOMPARE(sent.hasParam(u"isPartTime"_s), false);
    const auto shown = [&page, take] {
        const WorkerCard rider = page.detail.riderCard();
        return QString::number(take ? rider.maxOrderCount : rider.maxTransferCount);
    };
    // The shown limit follows the accepted value, and exactly one request was sent.
    QTRY_COMPARE(shown(), take ? sentTake : sentTransfer);
    QCOMPARE(app.api.count(StaffRequests::configPath), 1);
}

namespace {

// What an update sent, but for the rider's id: "maxOrderCount=4 maxTransferCount=3".
QString configSent(const RecordedRequest &request)
{
    // Sorted "key=value" pairs without the user id, so the form's field order does not matter.
    QStringList fields;
    for (const auto &[key, value] : request.formItems) {
        if (key != u"userId"_s)
            fields.append(key + u'=' + value);
    }
    fields.sort();
    return fields.join(u' ');
}

// The rider's two limits and type: "4 3 兼职".
QString configShown(const RiderModel &rider)
{
    // Dereferences both limits. An absent part-time flag reads as full time.
    return u"%1 %2 %3"_s.arg(*rider.maxOrderCount)
        .arg(*rider.maxTransferCount)
        .arg(rider.isPartTime.value_or(false) ? u"兼职"_s : u"全职"_s);
}

// Only the three step names call steppers. Any other control sets the type: part time only for
// "兼职", so "全职" sends false.
void change(RiderDetailWithMapController &page, const QString &control)
{
    if (control == u"take+"_s)
        page.addMaxTakeCount();
    else if (control == u"take-"_s)
        page.reduceMaxTakeCount();
    else if (control == u"transfer+"_s)
        page.addMaxTransferCount();
    else
        page.panel().setPartTime(control == u"兼职"_s);
}

} // namespace

// The limits and the type are one update that always sends the take limit: a
// change tapped while another runs goes next, built from what the server
// accepted by then, so neither undoes the other.
void TstRiderDetail::changeDuringAnother_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("firstRefused");
    QTest::addColumn<QString>("secondSent");
    QTest::addColumn<QString>("shown");
    // The rider starts at 3 and 2, full time.
    QTest::newRow("take, take") << u"take+"_s << u"take+"_s << false << u"maxOrderCount=5"_s << u"5 2 全职"_s;
    // Take is accepted at 4, so the transfer change is built on it and sends 4 with transfer 2 + 1
    // = 3.
    QTest::newRow("take, transfer") << u"take+"_s << u"transfer+"_s << false
                                    << u"maxOrderCount=4 maxTransferCount=3"_s << u"4 3 全职"_s;
    QTest::newRow("take, type") << u"take-"_s << u"兼职"_s << false << u"isPartTime=true maxOrderCount=2"_s
                                << u"2 2 兼职"_s;
    // A transfer change alone sends no transfer on the next take change. That one carries only the
    // take limit, 3 + 1.
    QTest::newRow("transfer, take") << u"transfer+"_s << u"take+"_s << false << u"maxOrderCount=4"_s
                                    << u"4 3 全职"_s;
    QTest::newRow("transfer, transfer") << u"transfer+"_s << u"transfer+"_s << false
                                        << u"maxOrderCount=3 maxTransferCount=4"_s << u"3 4 全职"_s;
    QTest::newRow("transfer, type") << u"transfer+"_s << u"兼职"_s << false
                                    << u"isPartTime=true maxOrderCount=3"_s << u"3 3 兼职"_s;
    QTest::newRow("type, take") << u"兼职"_s << u"take+"_s << false << u"maxOrderCount=4"_s << u"4 2 兼职"_s;
    QTest::newRow("type, transfer") << u"兼职"_s << u"transfer+"_s << false
                                    << u"maxOrderCount=3 maxTransferCount=3"_s << u"3 3 兼职"_s;
    QTest::newRow("type, type") << u"兼职"_s << u"全职"_s << false << u"isPartTime=false maxOrderCount=3"_s
                                << u"3 2 全职"_s;
    // A refused change is not applied, and the next does not carry its value.
    QTest::newRow("take refused, transfer")
        << u"take+"_s << u"transfer+"_s << true << u"maxOrderCount=3 maxTransferCount=3"_s << u"3 3 全职"_s;
    // The refused take's 4 is not carried: the second add goes from 3 to 4, not to 5.
    QTest::newRow("take refused, take")
        << u"take+"_s << u"take+"_s << true << u"maxOrderCount=4"_s << u"4 2 全职"_s;
    QTest::newRow("type refused, take")
        << u"兼职"_s << u"take+"_s << true << u"maxOrderCount=4"_s << u"4 2 全职"_s;
}

void TstRiderDetail::changeDuringAnother()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, firstRefused);
    QFETCH(QString, secondSent);
    QFETCH(QString, shown);
    TestApp app;
    const QString path = QString::fromLatin1(StaffRequests::configPath);
    // The first config answer is held 150 ms and is either refused with code 1 or accepted. Later
    // ones are accepted at once.
    app.api.once(path, (firstRefused ? ApiAnswer::code(1, u"服务忙"_s) : ApiAnswer::ok()).after(150));
    app.api.ok(path);
    app.api.ok(StaffRequests::detailPath); // no position: nothing to draw
    MapPage page(app);
    change(page.detail, first);
    // The first request must be out before the second tap, so the second lands during it.
    QVERIFY(app.api.waitFor(path));
    change(page.detail, second); // while the first is on its way
    QVERIFY(app.waitAnswered(path, 2));
    QCOMPARE(app.api.count(path), 2);
    // The second request's fields show what it was built from.
    QCOMPARE(configSent(app.api.requests(path).at(1)), secondSent);
    QCOMPARE(configShown(page.detail.rider()), shown);
    QCOMPARE(app.toasts, firstRefused ? QStringList{u"服务忙"_s} : QStringList{});
    // Nothing is left marked busy once both are answered.
    QVERIFY(!page.detail.panel().configBusy());
    // The list's row is the same record.
    QCOMPARE(page.row().maxOrderCount, *page.detail.rider().maxOrderCount);
}

// A step the stepper no longer offers from the value reached is not sent.
void TstRiderDetail::stepsStopAtTheLimits()
{
    TestApp app;
    const QString path = QString::fromLatin1(StaffRequests::configPath);
    // Every config answer, not only the first, is held back 50 ms.
    app.api.on(path, ApiAnswer::ok().after(50));
    app.api.ok(StaffRequests::detailPath); // no position: nothing to draw
    MapPage page(app, {{u"maxOrderCount"_s, 9}, {u"maxTransferCount"_s, 2}});
    // From 9, the first add reaches 10. The second is not sent, since no further step is offered
    // from there.
    page.detail.addMaxTakeCount();
    page.detail.addMaxTakeCount();
    // From 2, the first reduce reaches 1. The second is likewise not sent.
    page.detail.reduceTransferCount();
    page.detail.reduceTransferCount();
    QVERIFY(app.waitAnswered(path, 2));
    QVERIFY(app.waitIdle());
    QCOMPARE(app.api.count(path), 2);
    QCOMPARE(configSent(app.api.requests(path).at(0)), u"maxOrderCount=10"_s);
    // The transfer change is built on the accepted take of 10.
    QCOMPARE(configSent(app.api.requests(path).at(1)), u"maxOrderCount=10 maxTransferCount=1"_s);
    QCOMPARE(configShown(page.detail.rider()), u"10 1 全职"_s);
}

void TstRiderDetail::refusedChangeKeepsTheValue()
{
    TestApp app;
    // Every config request is refused with this message.
    app.api.fail(StaffRequests::configPath, 1, u"数量不能小于0"_s);
    app.api.ok(StaffRequests::detailPath); // no position: nothing to draw
    MapPage page(app);
    page.detail.reduceMaxTakeCount();
    QTRY_COMPARE(app.toasts, QStringList{u"数量不能小于0"_s});
    // The refused reduce leaves the take limit at 3.
    QCOMPARE(page.detail.rider().maxOrderCount, 3);
    QVERIFY(!page.detail.panel().configBusy());
}

void TstRiderDetail::typeSheetSendsAlsoTheCurrentType()
{
    TestApp app;
    app.api.ok(StaffRequests::configPath);
    app.api.ok(StaffRequests::detailPath); // no position: nothing to draw
    MapPage page(app);
    // The sheet offers both types, with full time first.
    page.detail.switchUserType();
    auto *sheet = handleOf<CommonSheetState>(app.navigator);
    QVERIFY(sheet);
    QCOMPARE(sheet->texts(), (QStringList{u"全职"_s, u"兼职"_s}));
    // Choosing the type the rider already has still sends a request, with the take limit
    // alongside.
    sheet->choose(0);
    QVERIFY(app.api.waitFor(StaffRequests::configPath));
    QCOMPARE(app.api.last().param(u"isPartTime"_s), u"false"_s);
    QCOMPARE(app.api.last().param(u"maxOrderCount"_s), u"3"_s);
    // Waiting until no change is busy keeps the second choice from being queued behind the first.
    QTRY_VERIFY(!page.detail.panel().configBusy());

    page.detail.switchUserType();
    handleOf<CommonSheetState>(app.navigator)->choose(1);
    QVERIFY(app.api.waitFor(StaffRequests::configPath, 2));
    QCOMPARE(app.api.last().param(u"isPartTime"_s), u"true"_s);
    QTRY_COMPARE(page.detail.rider().isPartTime, true);
}

void TstRiderDetail::changeRedrawsTheListInPlace()
{
    TestApp app;
    app.api.ok(StaffRequests::configPath);
    app.api.ok(StaffRequests::detailPath); // no position: nothing to draw
    MapPage page(app);
    // Counts the list model's change signals while the page edits its shared row.
    QSignalSpy redrawn(page.list.currentList(), &QAbstractItemModel::dataChanged);
    page.detail.addMaxTakeCount();
    QTRY_COMPARE(page.row().maxOrderCount, 4);
    // A single change signal redraws the row, and the list is not fetched again beyond its opening
    // load.
    QCOMPARE(redrawn.count(), 1);
    QCOMPARE(app.api.count(RiderController::path), 1);
}

void TstRiderDetail::bannerText_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<QString>("mapText");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<bool>("shown");
    // Whole minutes are truncated, so 90 s shows as one minute. Below 60 s the seconds are shown.
    // The plain detail page prefixes its text, and the map page does not.
    QTest::newRow("90 s") << qint64(90) << u"1分"_s << u"剩余1分"_s << true;
    QTest::newRow("60 s") << qint64(60) << u"1分"_s << u"剩余1分"_s << true;
    QTest::newRow("59 s") << qint64(59) << u"59秒"_s << u"剩余59秒"_s << true;
    QTest::newRow("1 s") << qint64(1) << u"1秒"_s << u"剩余1秒"_s << true;
    // At zero or past the end the banner hides. Past the end, e.g. −61 s, both pages show the
    // overtime in minutes.
    QTest::newRow("at the end") << qint64(0) << u"0秒"_s << u"剩余0秒"_s << false;
    QTest::newRow("61 s over") << qint64(-61) << u"超时1分"_s << u"超时1分"_s << false;
}

void TstRiderDetail::bannerText()
{
    QFETCH(qint64, remaining);
    QFETCH(QString, mapText);
    QFETCH(QString, pageText);
    QFETCH(bool, shown);
    // Half a second into a whole second. The end time is set in whole seconds from `nowMs / 1000`,
    // so the remaining count is exact.
    const qint64 nowMs = 1'700'000'000'500;
    const qint64 end = nowMs / 1000 + remaining;
    TestApp app;
    app.api.ok(StaffRequests::detailPath); // no position: nothing to draw
    MapPage map(app, {{u"waitingEndTime"_s, end}});
    QCOMPARE(map.detail.bannerText(nowMs), mapText);
    QCOMPARE(map.detail.showsBanner(nowMs), shown);
    // A plain detail controller, started directly with the rider's fields under "rider", without a
    // tab.
    RiderDetailController page;
    page.start({{u"rider"_s, QVariantMap{{u"waitingEndTime"_s, end}}}});
    QCOMPARE(page.bannerText(nowMs), pageText);
    QCOMPARE(page.showsBanner(nowMs), shown);
}

void TstRiderDetail::finishDispatchHidesTheBanner()
{
    TestApp app;
    app.api.ok(RiderPanel::finishDispatchPath);
    // Taken from the real clock, with the end 90 s later, so the banner starts shown.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    app.api.ok(StaffRequests::detailPath); // no position: nothing to draw
    MapPage page(app, {{u"waitingEndTime"_s, now / 1000 + 90}});
    QVERIFY(page.detail.showsBanner(now));
    page.detail.finishDispatch();
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QCOMPARE(dialog->title(), u"提示"_s);
    // The confirm text names the rider from the record.
    QCOMPARE(dialog->content(), u"确定停止给张三派单?"_s);
    dialog->confirm();
    QTRY_COMPARE(page.detail.rider().waitingEndTime, 0);
    QCOMPARE(app.api.last(RiderPanel::finishDispatchPath).param(u"userId"_s), u"101"_s);
    QVERIFY(!page.detail.showsBanner(now));
    // The list's shared record was cleared as well.
    QCOMPARE(page.record().waitingEndTime, 0);
}

void TstRiderDetail::offlineToastsAndReloadsTheMap()
{
    TestApp app;
    app.api.ok(RiderPanel::offlinePath);
    app.api.ok(StaffRequests::detailPath, {{u"location"_s, riderLocation}});
    app.api.ok(StaffRequests::missionPlanPath, {{u"missionPlanVOS"_s, QVariantList{}}});
    MapPage page(app);
    page.detail.offlineRider();
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    // The rider's name is in the dialog's title, and the body is empty.
    QCOMPARE(dialog->title(), u"确定要将骑手张三 强制下线"_s);
    QCOMPARE(dialog->content(), QString());
    dialog->confirm();
    // The page's own load as it showed, then the reload.
    QVERIFY(app.api.waitFor(StaffRequests::detailPath, 2));
    QCOMPARE(app.api.last(RiderPanel::offlinePath).param(u"userId"_s), u"101"_s);
    QCOMPARE(app.toasts, QStringList{u"强制下线成功！"_s});
    // The panel and the list's row now say 休息中, since now.
    QCOMPARE(page.detail.rider().workingState, 0);
    // The time the state changed is set from the current clock, in seconds.
    QVERIFY(qAbs(*page.detail.rider().workingStateTime - QDateTime::currentSecsSinceEpoch()) <= 1);
    QCOMPARE(page.row().workingState, 0);

    // Cancelled: nothing is sent.
    page.detail.offlineRider();
    // Cancelling the dialog sends nothing.
    QVERIFY(app.startsNoRequest([&] { handleOf<ConfirmDialogState>(app.navigator)->cancel(); }));

    // Back by the arrow (no result of its own): the list reloads, and the
    // rider leaves the working list.
    app.api.ok(RiderController::path, {{u"riders"_s, QVariantList{}}, {u"offlineCount"_s, 1}});
    // Cleared so the wait below counts only the reload.
    app.api.clearRequests();
    page.detail.close();
    QVERIFY(app.api.waitFor(RiderController::path));
    // The reload asks for status 1 again.
    QCOMPARE(app.api.last(RiderController::path).param(u"status"_s), u"1"_s);
    QTRY_COMPARE(page.list.currentList()->rowCount(), 0);
    QCOMPARE(page.list.offlineCount(), 1);
}

void TstRiderDetail::roleSwitchReloadsTheNewRolesList()
{
    // The loader tab, built and loaded beside the rider tab, hears of the
    // rider who became a loader and reloads the filter it shows.
    TestApp app;
    // The loader tab's first load is empty.
    app.api.ok(LoaderController::path, {{u"loaders"_s, QVariantList{}}});
    app.api.ok(QString::fromLatin1(RoleSwitch::path));
    app.api.ok(StaffRequests::detailPath); // no position: nothing to draw
    MapPage page(app);
    OpenedPage<LoaderController> loaderTab = OpenedPage<LoaderController>::mainTabPage(app);
    LoaderController &loaders = loaderTab.controller;
    QVERIFY(app.api.waitFor(LoaderController::path));
    // Loader loads from now on return the rider, as if their role changed.
    app.api.on(
        LoaderController::path,
        ApiAnswer::ok({{u"loaders"_s, QVariantList{QVariantMap{{u"id"_s, 101}, {u"name"_s, u"张三"_s}}}}}));
    app.api.clearRequests();
    // Switching to role 2 asks for confirmation first.
    page.detail.switchRole(2);
    handleOf<ConfirmDialogState>(app.navigator)->confirm();
    QTRY_COMPARE(loaders.currentList()->rowCount(), 1);
    // The loader list reloads exactly once after the switch.
    QCOMPARE(app.api.count(LoaderController::path), 1);
    // The rider list reloads as the page closes with true; the butler list is not asked.
    QVERIFY(app.api.waitFor(RiderController::path));
    QCOMPARE(app.api.count(ButlerController::path), 0);
}

void TstRiderDetail::roleSwitchClosesOnce()
{
    TestApp app;
    // The role switch answer is held back 150 ms.
    app.api.on(RoleSwitch::path, ApiAnswer::ok().after(150));
    app.api.ok(StaffRequests::detailPath); // no position: nothing to draw
    MapPage page(app);
    page.detail.showRoleDrop();
    // The first entry of the role sheet leads to a dialog naming the rider.
    handleOf<CommonSheetState>(app.navigator)->choose(0);
    auto *dialog = handleOf<ConfirmDialogState>(app.navigator);
    QCOMPARE(dialog->content(), u"确认将张三身份转为骑手么?"_s);
    dialog->confirm();
    // While the first switch is pending, a second switch and its confirmation send nothing.
    QVERIFY(app.startsNoRequest([&] {
        page.detail.switchRole(3);
        handleOf<ConfirmDialogState>(app.navigator)->confirm();
    }));
    // Only the main tab is left on the stack: the detail page closed once.
    QTRY_COMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    // The first sheet entry sends user type 1.
    QCOMPARE(app.api.last(RoleSwitch::path).param(u"userType"_s), u"1"_s);
    // Closed with true: the tab loads again, and nothing under it closed.
    QVERIFY(app.api.waitFor(RiderController::path, 2));
    QCOMPARE(app.navigator.pages(), stackOf({Page::MainTab}));
    QCOMPARE(app.toasts, QStringList{u"转换成功"_s});
}

STATION_TEST_MAIN(TstRiderDetail)

} // namespace rider_detail_test

#include "tst_rider_detail.moc"
