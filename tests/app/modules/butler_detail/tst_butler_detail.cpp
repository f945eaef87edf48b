/*
 * Tests the butler detail page. It covers the map drawn from the mission plan, the marker images,
 * and the limit stepper and work-type switch that post to the staff config path. It also covers a
 * butler without a location and a refresh refused while the first load is pending. Helpers build
 * canned answers, a butler record shared with the page, and marker lookups by id. Most cases give
 * the page a MapController before it starts through mapFirst; one attaches the map later. The last
 * case renders the real view in a StackWindow and inspects its items and pixels.
 */
#include "app/modules/butler_detail/controllers/butler_detail_controller.h"
#include "app/modules/status_list/status_list_model.h"
#include "app/utils/ui_util.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_view.h"
#include "app/modules/shared/staff_requests.h"
#include "app/widgets/dialogs/common_sheet_state.h"
#include "support/opened_page.h"
#include "support/stack_handles.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString userDetailPath = QString::fromLatin1(StaffRequests::detailPath);
const QString missionPath = QString::fromLatin1(StaffRequests::missionPlanPath);
const QString configPath = QString::fromLatin1(StaffRequests::configPath);

// "A" … "E" deliveries, "P" pick-ups, in plan order.
QVariantMap missions(const QString &shape)
{
    // Each letter becomes one stop. "ABP" gives A: lat 39.90, distance 100, orderId 1001; B:
    // 39.91, 200, 1002; P: a pick-up at 39.92, 300, with no orderId.
    QVariantList plans;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const bool isPick = shape[i] == u'P';
        // Latitude steps by 0.01 per stop, and distance grows by 100 per stop.
        QVariantMap p{{u"lat"_s, 39.90 + i / 100.0},
                      {u"lon"_s, 116.40},
                      {u"title"_s, QString(shape[i])},
                      {u"distance"_s, 100 * (i + 1)},
                      {u"missionPlanType"_s, isPick ? u"PICK"_s : u"DELIVERY"_s}};
        if (!isPick)
            p.insert(u"orderId"_s, 1001 + i);
        plans.append(p);
    }
    return {{u"missionPlanVOS"_s, plans}};
}

QVariantMap userDetail()
{
    // The butler's own position is given with "lng"; the plan stops use "lon".
    return {{u"id"_s, 301},
            {u"communityCount"_s, 3},
            {u"location"_s, QVariantMap{{u"lat"_s, 39.95}, {u"lng"_s, 116.35}}}};
}

// Returned as a shared_ptr so the page and the test hold the same record; the cases read the
// page's changes back from it.
std::shared_ptr<RiderModel> butlerRecord(qint64 limit)
{
    auto record = std::make_shared<RiderModel>();
    record->id = 301;
    record->name = u"管家甲"_s;
    record->maxOrderCount = limit;
    return record;
}

QVariantMap butlerArguments(const std::shared_ptr<RiderModel> &record)
{
    return {{u"butler"_s, QVariant::fromValue(record)}};
}

// The page's map is made before the page starts.
OpenedPage<ButlerDetailController>::Options mapFirst(MapController &map)
{
    // The lambda captures the map by reference, so the map must outlive the page. Each case
    // declares the map before the page for this reason.
    return {.beforeStart = [&map](ButlerDetailController &page) { page.onMapCreated(&map); }};
}

QStringList markerIds(const ButlerDetailController &page, const QString &prefix)
{
    QStringList found;
    for (const MapMarker &m : page.map()->markers())
        if (m.id.startsWith(prefix))
            found.append(m.id);
    return found;
}

MapMarker markerOf(const ButlerDetailController &page, const QString &id)
{
    for (const MapMarker &m : page.map()->markers())
        if (m.id == id)
            return m;
    // With no match, a default marker comes back, whose empty image fails the comparisons.
    return {};
}

// Images are encoded to PNG bytes, the form in which markers carry their icons, so they compare as
// bytes.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TstButlerDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
    void stationMarkersCountTheStopsAfterThem();
    void numberStartsAtTheLeftEdgeFromTen();
    void stationCountStaysInsideItsPin_data();
    void stationCountStaysInsideItsPin();
    void stepper_data();
    void stepper();
    void typeDuringALimitChange();
    void workType_data();
    void workType();
    void withoutALocation_data();
    void withoutALocation();
    void cameraFindsTheButlerWhenTheDetailCameFirst();
    void refusedRefreshDuringALoadKeepsItsMap();
    void viewDrawsThePage();
};

void TstButlerDetail::plan_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("routePoints");
    QTest::addColumn<QStringList>("orders"); // titles of the numbered markers, in number order
    QTest::addColumn<int>("labels");
    QTest::addColumn<int>("stations");

    // In ABPCDPE, the route runs to the first pick-up (A, B, P: 3 points), and only A and B get
    // numbered markers. Each of the two pick-ups gets a station marker. With no pick-up the route
    // takes every stop.
    QTest::newRow("worked plan") << u"ABPCDPE"_s << 3 << QStringList{u"A"_s, u"B"_s} << 3 << 2;
    QTest::newRow("starts with a pick-up") << u"PAB"_s << 1 << QStringList() << 1 << 1;
    QTest::newRow("no pick-up") << u"ABC"_s << 3 << QStringList{u"A"_s, u"B"_s, u"C"_s} << 1 << 0;
}

void TstButlerDetail::plan()
{
    QFETCH(QString, shape);
    QFETCH(int, routePoints);
    QFETCH(QStringList, orders);
    QFETCH(int, labels);
    QFETCH(int, stations);

    TestApp app;
    app.api.ok(userDetailPath, userDetail());
    app.api.ok(missionPath, missions(shape));
    MapController map;
    OpenedPage<ButlerDetailController> page(app, Page::ButlerDetail, butlerArguments(butlerRecord(5)),
                                            mapFirst(map));
    // All stops are kept as plans, pick-ups included.
    QTRY_COMPARE(page.controller.missionPlans().size(), shape.size());
    // The plan is asked for with the record's id, 301.
    QCOMPARE(app.api.last(missionPath).param(u"userId"_s), u"301"_s);
    const MapPolyline *route =
        page.controller.map()->polyline(QString::fromLatin1(ButlerDetailController::routeId));
    const MapPolyline *leg =
        page.controller.map()->polyline(QString::fromLatin1(ButlerDetailController::firstLegId));
    QVERIFY(route && leg);
    QCOMPARE(route->points.size(), routePoints);
    // The first leg has two points.
    QCOMPARE(leg->points.size(), 2);
    QCOMPARE(markerIds(page.controller, u"distance:"_s).size(), labels);
    QCOMPARE(markerIds(page.controller, u"station:"_s).size(), stations);
    const QStringList orderIds = markerIds(page.controller, u"order:"_s);
    QCOMPARE(orderIds.size(), orders.size());
    // Marker images depend on the device pixel ratio, so the expected ones are drawn with the same
    // ratio.
    const qreal ratio = UIUtil::devicePixelRatio();
    for (int i = 0; i < orderIds.size(); ++i) {
        const MapMarker m = markerOf(page.controller, orderIds[i]);
        QCOMPARE(m.title, orders[i]);
        // Numbered markers use the blue pin at size 25 and count from 1 in marker order.
        QCOMPARE(m.iconPng, png(ButlerDetailController::generateImage(
                                i + 1, u"assets/public/blue_marker_bg.png"_s, 25, ratio)));
    }
    // The first leg's label shows the first stop's distance, centred on the leg.
    const MapMarker first = markerOf(page.controller, u"distance:0"_s);
    QCOMPARE(first.iconPng, png(ButlerDetailController::distanceImage(100, ratio)));
    QCOMPARE(first.anchorY, 0.5);
}

void TstButlerDetail::stationMarkersCountTheStopsAfterThem()
{
    TestApp app;
    app.api.ok(userDetailPath, userDetail());
    app.api.ok(missionPath, missions(u"ABPCDPE"_s));
    MapController map;
    OpenedPage<ButlerDetailController> page(app, Page::ButlerDetail, butlerArguments(butlerRecord(5)),
                                            mapFirst(map));
    QTRY_COMPARE(markerIds(page.controller, u"station:"_s).size(), 2);
    const qreal ratio = UIUtil::devicePixelRatio();
    // Station pins are drawn on the red pin at size 35, with the count followed by "单".
    const auto station = [&](int stops) {
        return png(ButlerDetailController::generateImage(stops, u"assets/public/red_marker_bg.png"_s, 35,
                                                         ratio, 15, u"单"_s));
    };
    // Ids carry the plan index. The pick-up at 2 counts C and D, giving 2; the one at 5 counts
    // only E, giving 1.
    QCOMPARE(markerOf(page.controller, u"station:2"_s).iconPng, station(2));
    QCOMPARE(markerOf(page.controller, u"station:5"_s).iconPng, station(1));
    // The legs up to the pick-up carry the distance of the stop each ends at.
    QCOMPARE(markerOf(page.controller, u"distance:2"_s).iconPng,
             png(ButlerDetailController::distanceImage(300, ratio)));
}

void TstButlerDetail::numberStartsAtTheLeftEdgeFromTen()
{
    // At size 25, a one-digit number starts at the centre (25 / 2 = 12.5); from 10 on it starts
    // near the left edge.
    QCOMPARE(ButlerDetailController::textOrigin(10, 25, 2).x(), 0.2);
    QCOMPARE(ButlerDetailController::textOrigin(9, 25, 2).x(), 12.5);
}

void TstButlerDetail::stationCountStaysInsideItsPin_data()
{
    QTest::addColumn<int>("stops");
    QTest::newRow("2单") << 2;
    QTest::newRow("12单") << 12;
    QTest::newRow("128单") << 128;
}

// The pin is narrower than its square: every pixel of the text lies on the pin.
void TstButlerDetail::stationCountStaysInsideItsPin()
{
    QFETCH(int, stops);
    const QString asset = u"assets/public/red_marker_bg.png"_s;
    // Checked at three ratios, since pin and text are drawn at each scale.
    for (const qreal ratio : {1.0, 2.0, 3.0}) {
        // The bare pin at the same size and ratio serves as the mask for where text may fall.
        const QImage pin = UIUtil::getImage(asset, 35, ratio);
        const QImage marker = ButlerDetailController::generateImage(stops, asset, 35, ratio, 15, u"单"_s)
                                  .convertToFormat(QImage::Format_ARGB32);
        int text = 0;
        for (int y = 0; y < marker.height(); ++y) {
            for (int x = 0; x < marker.width(); ++x) {
                const QColor drawn = marker.pixelColor(x, y);
                // White enough to be the text, not the red pin.
                if (drawn.alpha() == 0 || drawn.green() < 200)
                    continue;
                ++text;
                // A pixel counts as on the pin when it lies inside the pin image and is more than
                // half opaque.
                const bool onPin = x < pin.width() && y < pin.height() && qAlpha(pin.pixel(x, y)) > 128;
                QVERIFY2(onPin,
                         qPrintable(u"text outside the pin at %1,%2 (ratio %3)"_s.arg(x).arg(y).arg(ratio)));
            }
        }
        // Makes sure text was found at all; otherwise the loop above would pass with nothing
        // drawn.
        QVERIFY(text > 10);
    }
}

void TstButlerDetail::stepper_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("sent");
    // The limit is kept within 1 to 10. From 9 the first tap sends 10 and the second sends
    // nothing; 1 cannot go down and 10 cannot go up. 0 still steps up.
    QTest::newRow("0 goes up twice") << qint64(0) << 1 << QStringList{u"1"_s, u"2"_s};
    QTest::newRow("9 stops at 10") << qint64(9) << 1 << QStringList{u"10"_s};
    QTest::newRow("1 stays") << qint64(1) << -1 << QStringList{};
    QTest::newRow("10 stays") << qint64(10) << 1 << QStringList{};
    QTest::newRow("10 goes down twice") << qint64(10) << -1 << QStringList{u"9"_s, u"8"_s};
}

void TstButlerDetail::stepper()
{
    QFETCH(qint64, limit);
    QFETCH(int, step);
    QFETCH(QStringList, sent);

    TestApp app;
    app.api.ok(userDetailPath, userDetail());
    app.api.ok(missionPath, missions(u"A"_s));
    // Config answers take 100 ms, so the second tap lands while the first request is pending.
    app.api.on(configPath, ApiAnswer::ok().after(100));
    MapController map;
    const auto record = butlerRecord(limit);
    OpenedPage<ButlerDetailController> page(app, Page::ButlerDetail, butlerArguments(record), mapFirst(map));
    QTRY_COMPARE(page.controller.missionPlans().size(), 1);
    // Waits out the initial loads so only the stepper's requests are counted.
    QVERIFY(app.waitIdle());
    // Counts one recordChanged per accepted change.
    QSignalSpy changed(&page.controller, &ButlerDetailController::recordChanged);
    // Two quick taps: each step in turn, from the value the server accepted.
    const auto tapTwice = [&] {
        for (int i = 0; i < 2; ++i) {
            if (step > 0)
                page.controller.addMaxTakeCount();
            else
                page.controller.reduceMaxTakeCount();
        }
    };
    // When no request is expected, startsNoRequest checks that the taps start none.
    if (sent.isEmpty())
        QVERIFY(app.startsNoRequest(tapTwice));
    else
        tapTwice();
    QVERIFY(app.waitIdle());
    QStringList limits;
    for (const RecordedRequest &request : app.api.requests(configPath))
        limits.append(request.param(u"maxOrderCount"_s));
    QCOMPARE(limits, sent);
    QCOMPARE(changed.size(), sent.size());
    // On the opener's own record.
    QCOMPARE(record->maxOrderCount, sent.isEmpty() ? limit : sent.last().toLongLong());
}

// The type tapped while a limit change runs goes next, with the new limit.
void TstButlerDetail::typeDuringALimitChange()
{
    TestApp app;
    app.api.ok(userDetailPath, userDetail());
    app.api.ok(missionPath, missions(u"A"_s));
    // Only the first config request is slow; later ones are answered straight away.
    app.api.once(configPath, ApiAnswer::ok().after(150));
    app.api.ok(configPath);
    MapController map;
    const auto record = butlerRecord(5);
    OpenedPage<ButlerDetailController> page(app, Page::ButlerDetail, butlerArguments(record), mapFirst(map));
    // Starts the 5 → 6 change, which is still pending when the type is chosen.
    page.controller.addMaxTakeCount();
    QVERIFY(app.api.waitFor(configPath));
    page.controller.switchUserType();
    // Option 1 is the part-time type.
    handleOf<CommonSheetState>(app.navigator)->choose(1);
    QVERIFY(app.waitAnswered(configPath, 2));
    const RecordedRequest type = app.api.requests(configPath).at(1);
    // The type request carries the limit of 6 from the change before it, not 5.
    QCOMPARE(type.param(u"maxOrderCount"_s), u"6"_s);
    QCOMPARE(type.param(u"isPartTime"_s), u"true"_s);
    QCOMPARE(record->maxOrderCount, 6);
    QCOMPARE(record->isPartTime, true);
}

void TstButlerDetail::workType_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<bool>("partTime"); // on the record afterwards
    QTest::newRow("兼职") << 1 << true << u"true"_s << true;
    // Choosing the type already shown still sends a request.
    QTest::newRow("全职, the current type, is sent all the same") << 0 << true << u"false"_s << false;
    QTest::newRow("兼职 refused") << 1 << false << u"true"_s << false;
}

// "切换" of 类型: the choice goes out with the limit shown, and only an accepted one lands on the
// opener's record.
void TstButlerDetail::workType()
{
    QFETCH(int, choice);
    QFETCH(bool, accepted);
    QFETCH(QString, sent);
    QFETCH(bool, partTime);
    TestApp app;
    app.api.ok(userDetailPath, userDetail());
    app.api.ok(missionPath, missions(u"A"_s));
    if (accepted)
        app.api.ok(configPath);
    else
        app.api.fail(configPath, 1, u"参数错误"_s);
    MapController map;
    const auto record = butlerRecord(7);
    OpenedPage<ButlerDetailController> page(app, Page::ButlerDetail, butlerArguments(record), mapFirst(map));
    QTRY_COMPARE(page.controller.missionPlans().size(), 1);
    page.controller.switchUserType();
    auto *sheet = handleOf<CommonSheetState>(app.navigator);
    QVERIFY(sheet);
    QCOMPARE(sheet->texts(), (QStringList{u"全职"_s, u"兼职"_s}));
    sheet->choose(choice);
    QVERIFY(app.waitAnswered(configPath));
    const RecordedRequest request = app.api.last(configPath);
    QCOMPARE(request.param(u"userId"_s), u"301"_s);
    QCOMPARE(request.param(u"maxOrderCount"_s), u"7"_s);
    QCOMPARE(request.param(u"isPartTime"_s), sent);
    // The record starts without isPartTime, so value_or(false) stands for full time.
    QCOMPARE(record->isPartTime.value_or(false), partTime);
    QCOMPARE(record->maxOrderCount, std::optional<qint64>(7));
    QCOMPARE(app.toasts, accepted ? QStringList() : QStringList{u"参数错误"_s});
}

void TstButlerDetail::withoutALocation_data()
{
    QTest::addColumn<QVariant>("location"); // invalid: no key at all
    QTest::newRow("no location") << QVariant();
    // An explicit JSON null.
    QTest::newRow("null") << QVariant::fromValue(nullptr);
    // A latitude without a longitude counts as no location.
    QTest::newRow("no longitude") << QVariant(QVariantMap{{u"lat"_s, 39.95}});
}

// A butler the server cannot place: no position marker, no camera move and no mission plan asked for.
void TstButlerDetail::withoutALocation()
{
    QFETCH(QVariant, location);
    QVariantMap answer = userDetail();
    answer.remove(u"location"_s);
    // An invalid variant leaves the key out entirely.
    if (location.isValid())
        answer.insert(u"location"_s, location);
    TestApp app;
    app.api.ok(userDetailPath, answer);
    app.api.ok(missionPath, missions(u"A"_s));
    MapController map;
    OpenedPage<ButlerDetailController> page(app, Page::ButlerDetail, butlerArguments(butlerRecord(5)),
                                            mapFirst(map));
    QVERIFY(app.waitAnswered(userDetailPath));
    // The rest of the detail is still shown.
    QCOMPARE(page.controller.communityCount(), 3);
    QVERIFY(page.controller.map()->markers().isEmpty());
    QVERIFY(page.controller.map()->polylines().isEmpty());
    // The camera stays at the default zoom.
    QCOMPARE(map.camera().zoom, MapController::defaultZoom);
    // Only the detail request was started; no plan is asked for.
    QCOMPARE(app.testNetwork.started(), 1);
}

void TstButlerDetail::cameraFindsTheButlerWhenTheDetailCameFirst()
{
    TestApp app;
    app.api.ok(userDetailPath, userDetail());
    app.api.ok(missionPath, missions(u"A"_s));
    MapController map;
    // No map before start: the detail and plan arrive first.
    OpenedPage<ButlerDetailController> page(app, Page::ButlerDetail, butlerArguments(butlerRecord(5)));
    QTRY_COMPARE(page.controller.missionPlans().size(), 1);
    // The map is not attached yet, so its camera is untouched.
    QCOMPARE(map.camera().zoom, MapController::defaultZoom);
    page.controller.onMapCreated(&map);
    // Attaching the map after the data moves the camera to zoom 15 on the butler.
    QTRY_COMPARE(map.camera().zoom, 15.0);
    QCOMPARE(map.camera().target.longitude, 116.35);
    // The target keeps the butler's longitude exactly, but its latitude lies below 39.95.
    QVERIFY(map.camera().target.latitude < 39.95);
}

// The refresh is refused while the first load is on its way: the first load's
// answer is the newest that came, and its map is drawn.
void TstButlerDetail::refusedRefreshDuringALoadKeepsItsMap()
{
    TestApp app;
    // The first detail request is answered after 200 ms; any later one fails with code 1.
    app.api.once(userDetailPath, ApiAnswer::ok(userDetail()).after(200));
    app.api.fail(userDetailPath, 1, u"服务忙"_s);
    app.api.ok(missionPath, missions(u"A"_s));
    MapController map;
    OpenedPage<ButlerDetailController> page(app, Page::ButlerDetail, butlerArguments(butlerRecord(5)),
                                            mapFirst(map));
    QVERIFY(app.api.waitFor(userDetailPath));
    // The refresh starts while the first load is pending; its failure gives the single toast.
    page.controller.fetchDetail();
    QVERIFY(app.waitAnswered(missionPath));
    QVERIFY(app.waitIdle());
    QCOMPARE(page.controller.communityCount(), 3);
    QCOMPARE(page.controller.missionPlans().size(), 1);
    // The butler's position marker comes from the first answer.
    QVERIFY(!markerIds(page.controller, u"position"_s).isEmpty());
    QCOMPARE(app.toasts, QStringList{u"服务忙"_s});
}

void TstButlerDetail::viewDrawsThePage()
{
    TestApp app;
    app.api.ok(userDetailPath, userDetail());
    app.api.ok(missionPath, missions(u"ABPCDPE"_s));
    StackWindow stack(390, 780);
    // The stack is reset to Home, then the detail page is pushed on top.
    stack.navigator.offAll(::Page::Home);
    const int id =
        stack.navigator.to(::Page::ButlerDetail, {{u"butler"_s, QVariant::fromValue(butlerRecord(10))}});
    auto *map = qobject_cast<MapView *>(stack.findIn(id, u"map"_s));
    QVERIFY(map);
    QTRY_VERIFY(map->isReady());
    QCOMPARE(map->minZoom(), 5.0);
    QCOMPARE(map->maxZoom(), 25.0);
    // The mask is given up to 3 s to hide.
    QTRY_VERIFY_WITH_TIMEOUT(!stack.findIn(id, u"mapMask"_s)->isVisible(), 3000);
    QTRY_COMPARE(stack.findIn(id, u"communityCount"_s)->property("text").toString(), u"3个"_s);
    // The record's limit of 10 is shown with its suffix. With isPartTime absent, the page shows
    // full time.
    QCOMPARE(stack.findIn(id, u"limitText"_s)->property("text").toString(), u"10单"_s);
    QCOMPARE(stack.findIn(id, u"workType"_s)->property("text").toString(), u"全职"_s);
    QTRY_VERIFY(!map->controller()->markers().isEmpty());
    QTRY_VERIFY(!map->controller()->isAnimating());
    // The grab is saved next to the test binary and also used for the pixel count below.
    const QImage shot = stack.window()->grabWindow();
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(u"butler_detail.png"_s);
    QVERIFY(shot.save(file));
    qInfo() << "page grabbed to" << file;
    // The page's pictures are the shared ones, and its refresh icon is drawn in the primary colour.
    const auto source = [&](const QString &name) {
        return stack.findIn(id, name)->property("source").toString();
    };
    QVERIFY(source(u"avatar"_s).endsWith(u"assets/images/mine_avatar.png"_s));
    QVERIFY(source(u"reduce"_s).endsWith(u"assets/svg/del.svg"_s));
    QVERIFY(source(u"add"_s).endsWith(u"assets/svg/add_grey.svg"_s));
    QVERIFY(source(u"legendIcon0"_s).endsWith(u"assets/public/red_marker_bg.png"_s));
    QQuickItem *refresh = stack.findIn(id, u"refreshIcon"_s);
    // The icon's rect is mapped to scene coordinates to index the grabbed image.
    const QRect icon = refresh->mapRectToScene(QRectF(0, 0, refresh->width(), refresh->height())).toRect();
    int primary = 0;
    for (int y = icon.top(); y <= icon.bottom(); ++y) {
        // Only an exact match with the primary colour is counted.
        for (int x = icon.left(); x <= icon.right(); ++x)
            primary += QColor(shot.pixel(x, y)) == QColor(0xFF0855F2) ? 1 : 0;
    }
    // More than 10 such pixels must be found.
    QVERIFY2(primary > 10, qPrintable(u"%1 pixels in the primary colour"_s.arg(primary)));
    // Tapping the communities item pushes the communities page.
    stack.tap(stack.findIn(id, u"openCommunities"_s));
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::Communities));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstButlerDetail)
#include "tst_butler_detail.moc"
