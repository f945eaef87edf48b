/*
 * Tests the vehicle detail page controller against a canned API, and at the end its real view.
 * Each test registers answers through serve(), opens the page with openDetail and hands it a
 * MapController through onMapCreated. Loading and drawing are asynchronous, so the tests wait with
 * QTRY macros before reading the travel plan, the markers or the cabinets. The helper functions
 * build QVariantMap payloads in the server's field names, and the tests derive their expected
 * counts from those payloads. The data-driven slots pair a _data table with a test that QFETCHes
 * the same columns in the same order.
 */
#include "app/modules/vehicle_detail/controllers/vehicle_detail_controller.h"
#include "app/utils/ui_util.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "app/widgets/square_select_item.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_view.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The controller's endpoint paths as QStrings, so the fake API's answers and its request log can
// be keyed and compared by them.
const QString detailPath = QString::fromLatin1(VehicleDetailController::detailPath);
const QString planPath = QString::fromLatin1(VehicleDetailController::planPath);
const QString butlersPath = QString::fromLatin1(VehicleDetailController::butlersPath);
const QString timesPath = QString::fromLatin1(VehicleDetailController::timesPath);
const QString capacityPath = QString::fromLatin1(VehicleDetailController::capacityPath);
const QString switchPath = QString::fromLatin1(VehicleDetailController::switchPath);

QVariantMap point(double lat, double lng)
{
    return {{u"lat"_s, lat}, {u"lng"_s, lng}};
}

// A station's own latitude grows by id/100 and each order's latitude by id/1000. For example, id 2
// puts the station at 39.92, 116.4 and its first order at 39.902, 116.4. The default of one order
// gives each station one order marker, which the 2 * shown + 3 marker counts rely on.
QVariantMap station(qint64 id, int orders = 1)
{
    QVariantList list;
    for (int i = 0; i < orders; ++i)
        list.append(QVariantMap{{u"title"_s, u"单%1-%2"_s.arg(id).arg(i)},
                                {u"latitude"_s, 39.9 + id / 1000.0},
                                {u"longitude"_s, 116.4 + i / 1000.0}});
    return {{u"id"_s, id},
            {u"name"_s, u"站%1"_s.arg(id)},
            {u"latitude"_s, 39.9 + id / 100.0},
            {u"longitude"_s, 116.4},
            {u"orders"_s, list}};
}

// current is a station id, not an index. points holds a single polyline of two points, which the
// tests expect to find drawn as "route0".
QVariantMap planAnswer(const QList<qint64> &ids, qint64 current)
{
    QVariantList stations;
    for (qint64 id : ids)
        stations.append(station(id));
    return {{u"currentStation"_s, current},
            {u"stations"_s, stations},
            {u"points"_s, QVariantList{QVariantList{point(39.9, 116.4), point(39.92, 116.41)}}}};
}

// Every cabinet starts locked and empty, so only maxOrderCount differs between cabinets.
QVariantMap cabinet(qint64 id, int index, int capacity)
{
    return {{u"cabinetId"_s, id},
            {u"cabinetIndex"_s, index},
            {u"isLocked"_s, true},
            {u"maxOrderCount"_s, capacity},
            {u"loadedOrderCount"_s, 0}};
}

// The default cabinets have capacities 1 and 19 at indexes 0 and 1, which lets the capacity test
// reach both ends of the range. Their ids run 4011 + index, so row 1 is sent as 4012.
QVariantMap detail(int workingState = 1,
                   const QVariantList &cabinets = {cabinet(4011, 0, 1), cabinet(4012, 1, 19)})
{
    return {{u"id"_s, 401},           {u"name"_s, u"ZB-01-A7"_s}, {u"workingState"_s, workingState},
            {u"battery"_s, 85},       {u"pwd"_s, u"123456"_s},    {u"location"_s, point(39.95, 116.35)},
            {u"cabinets"_s, cabinets}};
}

// Butler 303 has no location; plan() expects its marker to be the last one, placed at 0, 0.
QVariantMap butlers()
{
    return {{u"butlers"_s,
             QVariantList{
                 QVariantMap{{u"id"_s, 301}, {u"name"_s, u"管家甲"_s}, {u"location"_s, point(39.93, 116.38)}},
                 QVariantMap{{u"id"_s, 303}, {u"name"_s, u"管家丙"_s}}}}};
}

// The page of vehicle 401 over the main tab; its map is made after it shows.
OpenedPage<VehicleDetailController> openDetail(TestApp &app, int workingState = 1)
{
    return {app,
            ::Page::VehicleDetail,
            {{u"vehicle"_s, QVariantMap{{u"id"_s, 401}, {u"workingState"_s, workingState}}}}};
}

// Returns nullptr unless a confirm dialog is on top, so QVERIFY(dialog) fails cleanly instead of
// using the handle of another page.
ConfirmDialogState *topDialog(TestApp &app)
{
    if (app.navigator.topPage() != u"ConfirmDialog"_s)
        return nullptr;
    return handleOf<ConfirmDialogState>(app.navigator);
}

// Registers the four answers a page load asks for. workingState lets the detail agree with the
// state passed to openDetail.
void serve(TestApp &app, const QVariantMap &travelPlan, int workingState = 1)
{
    app.api.ok(timesPath, {{u"departTime"_s, 0}, {u"returningTime"_s, 0}});
    app.api.ok(butlersPath, butlers());
    app.api.ok(detailPath, detail(workingState));
    app.api.ok(planPath, travelPlan);
}

// Marker ids in map order, for the contains and uniqueness checks.
QStringList markerIds(const QList<MapMarker> &markers)
{
    QStringList ids;
    for (const MapMarker &m : markers)
        ids.append(m.id);
    return ids;
}

} // namespace

class TstVehicleDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
    void newPlanResetsTheIndex();
    void zeroCrossingLoadsThePlanOnce();
    void capacity_data();
    void capacity();
    void workingSwitch_data();
    void workingSwitch();
    void overlayStaysUntilTheReloadEnds_data();
    void overlayStaysUntilTheReloadEnds();
    void waitingText_data();
    void waitingText();
    void finishDispatch_data();
    void finishDispatch();
    void butlerMarkerOpensTheButler();
    void viewDrawsThePage();
};

// index is the expected currentStationIndex, counted within the shown stations; -1 means no
// current one. The rows expect the first station to be left out of the shown list. With stations 1
// to 4 and current 3, the shown stations are 2, 3 and 4, so 3 sits at index 1 and their icons are
// passed, current, ahead. With a single station nothing is shown and no dotted line is drawn.
void TstVehicleDetail::plan_data()
{
    QTest::addColumn<QVariantMap>("answer");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("stationIcons"); // per shown station
    QTest::addColumn<int>("dottedPoints");         // -1: no dotted line

    // ahead is spelled "plan" because that is the kind name used in the marker's asset file.
    const QString passed = u"passed"_s, current = u"current"_s, ahead = u"plan"_s;
    QTest::newRow("only the first station") << planAnswer({1}, 1) << -1 << QStringList() << -1;
    QTest::newRow("no station matches") << planAnswer({1, 2, 3}, 99) << -1 << QStringList{ahead, ahead} << 2;
    QTest::newRow("third current") << planAnswer({1, 2, 3, 4}, 3) << 1 << QStringList{passed, current, ahead}
                                   << 2;
}

void TstVehicleDetail::plan()
{
    QFETCH(QVariantMap, answer);
    QFETCH(int, index);
    QFETCH(QStringList, stationIcons);
    QFETCH(int, dottedPoints);

    TestApp app;
    serve(app, answer);
    MapController map;
    auto page = openDetail(app);
    page.controller.onMapCreated(&map);
    // The plan arrives asynchronously after the map is handed over, so the checks below wait for
    // it first.
    QTRY_VERIFY(page.controller.travelPlan().has_value());
    QCOMPARE(page.controller.currentStationIndex(), index);
    QCOMPARE(app.api.last(planPath).param(u"vehicleId"_s), u"401"_s);

    // The textured route is drawn whatever the stations.
    const MapPolyline *route = page.controller.map()->polyline(u"route0"_s);
    QVERIFY(route);
    QVERIFY(!QImage(route->texturePath).isNull());
    const MapPolyline *dotted =
        page.controller.map()->polyline(QString::fromLatin1(VehicleDetailController::aheadLineId));
    // -1 stands for a missing dotted polyline, so one column covers both the drawn and the undrawn
    // case.
    QCOMPARE(dotted ? int(dotted->points.size()) : -1, dottedPoints);

    const QList<MapMarker> markers = page.controller.map()->markers();
    QStringList icons;
    const QList<Stations> shown = page.controller.shownStations();
    // Station markers are numbered from 1 ("station:1" for shown index 0). For each one, the test
    // regenerates the icon of all three kinds with the same number and size 30. It records the
    // kind whose PNG bytes match, so a single match per station yields the expected list.
    for (int i = 0; i < shown.size(); ++i) {
        const auto m = std::find_if(markers.begin(), markers.end(),
                                    [&](const MapMarker &x) { return x.id == u"station:%1"_s.arg(i + 1); });
        QVERIFY(m != markers.end());
        for (const QString &kind : {u"passed"_s, u"current"_s, u"plan"_s}) {
            const QColor colour = kind == u"current"_s  ? QColor(Qt::white)
                                  : kind == u"passed"_s ? QColor::fromRgba(0xFF98989Au)
                                                        : QColor::fromRgba(0xFFFF7100u);
            if (m->iconPng ==
                UIUtil::generate(
                    UIUtil::assetPath(u"assets/vehicle_detail/%1_station_marker.svg"_s.arg(kind)), colour,
                    i + 1, 30))
                icons.append(kind);
        }
    }
    QCOMPARE(icons, stationIcons);
    // One order marker per shown station, then the vehicle and both butlers (one without a place at 0, 0).
    QCOMPARE(markers.size(), 2 * shown.size() + 3);
    QVERIFY(markerIds(markers).contains(u"vehicle"_s));
    QCOMPARE(markers.last().position, (LatLng{0, 0}));
    // The zoom is set after an animation, hence the QTRY. Only the target's latitude is checked,
    // and only that it lies south of the vehicle's 39.95.
    QTRY_COMPARE(map.camera().zoom, 15.0);
    QVERIFY(map.camera().target.latitude < 39.95);
}

// A refetched plan whose current id matches no station must set the index back to -1 rather than
// keep the earlier 1. The new answer is registered before fetchTravelPlan so that the refetch
// receives it.
void TstVehicleDetail::newPlanResetsTheIndex()
{
    TestApp app;
    serve(app, planAnswer({1, 2, 3, 4}, 3));
    MapController map;
    auto page = openDetail(app);
    page.controller.onMapCreated(&map);
    QTRY_COMPARE(page.controller.currentStationIndex(), 1);
    app.api.ok(planPath, planAnswer({1, 2, 3, 4}, 99));
    page.controller.fetchTravelPlan();
    QTRY_COMPARE(page.controller.currentStationIndex(), -1);
}

void TstVehicleDetail::zeroCrossingLoadsThePlanOnce()
{
    TestApp app;
    serve(app, planAnswer({1, 2, 3, 4}, 3));
    MapController map;
    auto page = openDetail(app);
    page.controller.onMapCreated(&map);
    QVERIFY(app.waitIdle());
    // A baseline for the network counter, so that mid(before) keeps only the requests started by
    // the countdown.
    const int before = app.testNetwork.started();
    page.controller.onCountdownFinished();
    // Once every answer is handled: the times, the butlers, the detail and the one plan it brings.
    QVERIFY(app.waitIdle());
    QCOMPARE(app.testNetwork.startedPaths().mid(before),
             (QStringList{timesPath, butlersPath, detailPath, planPath}));
    // The reload must replace the markers rather than add to them: 3 shown stations still give 9.
    QCOMPARE(page.controller.map()->markers().size(), 2 * 3 + 3);
    // Every marker once.
    const QStringList ids = markerIds(page.controller.map()->markers());
    QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), ids.size());
}

// row is the cabinet index and shown is the maxOrderCount expected afterwards. The refused row
// still sends 20 but keeps 19, so the stored value changes only once the server accepts. Reducing
// from 1 sends nothing.
void TstVehicleDetail::capacity_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("sent"); // 0: nothing sent
    QTest::addColumn<int>("shown");

    QTest::newRow("1 cannot go down") << 0 << -1 << true << 0 << 1;
    QTest::newRow("1 goes up") << 0 << 1 << true << 2 << 2;
    QTest::newRow("19 goes to 20") << 1 << 1 << true << 20 << 20;
    QTest::newRow("refused keeps 19") << 1 << 1 << false << 20 << 19;
}

void TstVehicleDetail::capacity()
{
    QFETCH(int, row);
    QFETCH(int, delta);
    QFETCH(bool, accepted);
    QFETCH(int, sent);
    QFETCH(int, shown);

    TestApp app;
    serve(app, planAnswer({1}, 1));
    // A refusal is answered with code 1 and a message, so the page sees a failed request rather
    // than no answer.
    if (accepted)
        app.api.ok(capacityPath);
    else
        app.api.fail(capacityPath, 1, u"货箱容量须在1到20之间"_s);
    MapController map;
    auto page = openDetail(app);
    page.controller.onMapCreated(&map);
    QTRY_COMPARE(page.controller.cabinetList().size(), 2);
    // step presses plus or minus according to the sign of delta.
    const auto step = [&] {
        if (delta > 0)
            page.controller.addMaxTakeCount(row);
        else
            page.controller.reduceMaxTakeCount(row);
    };
    // sent is nonzero, so a request must leave with the cabinet's id and the new count. The test
    // waits for the answer to be handled before it reads the list.
    if (sent) {
        step();
        QVERIFY(app.api.waitFor(capacityPath));
        QCOMPARE(app.api.last(capacityPath).param(u"cabinetId"_s), QString::number(4011 + row));
        QCOMPARE(app.api.last(capacityPath).param(u"maxOrderCount"_s), QString::number(sent));
        QVERIFY(app.waitAnswered(capacityPath));
    } else {
        // startsNoRequest runs step and checks that no request was started.
        QVERIFY(app.startsNoRequest(step));
    }
    QCOMPARE(page.controller.cabinetList()[row].maxOrderCount, std::optional<qint64>(shown));
    // At 20 the plus does nothing.
    if (shown == 20)
        QVERIFY(app.startsNoRequest([&] { page.controller.addMaxTakeCount(row); }));
}

// State 0 asks to go online with no extra content. State 5 asks to go offline and shows a tick
// box, which this row ticks, so dealOrders goes out as "true". Both flags are compared as the
// strings sent in the request.
void TstVehicleDetail::workingSwitch_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("tick");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("startWork");
    QTest::addColumn<QString>("dealOrders");

    QTest::newRow("resting goes online")
        << 0 << false << u"确认要将 ZB-01-A7 上线 ?"_s << u"true"_s << u"false"_s;
    QTest::newRow("returning goes offline")
        << 5 << true << u"确认要将 ZB-01-A7 下线 ?"_s << u"false"_s << u"true"_s;
}

void TstVehicleDetail::workingSwitch()
{
    QFETCH(int, state);
    QFETCH(bool, tick);
    QFETCH(QString, title);
    QFETCH(QString, startWork);
    QFETCH(QString, dealOrders);

    TestApp app;
    serve(app, planAnswer({1}, 1), state);
    app.api.ok(switchPath);
    MapController map;
    auto page = openDetail(app, state);
    page.controller.onMapCreated(&map);
    QTRY_VERIFY(page.controller.travelPlan().has_value());
    // State 0 shows the online label; any other state here shows the offline one.
    QCOMPARE(page.controller.switchText(), state == 0 ? u"上线"_s : u"下线"_s);
    // Clearing the log means that the waitFor on detailPath below can only be met by the reload,
    // not by the first load.
    app.api.clearRequests();
    page.controller.toggleVehicleWorkingState();
    ConfirmDialogState *dialog = topDialog(app);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), title);
    // Only the offline dialog carries a content widget.
    QCOMPARE(dialog->contentWidgetUrl().isEmpty(), state == 0);
    if (tick) {
        // The tick box's state object is reached through the dialog's content properties under
        // "model".
        auto *box = qobject_cast<SquareSelectWidgetState *>(
            dialog->contentWidgetProperties().value(u"model"_s).value<QObject *>());
        QVERIFY(box);
        QCOMPARE(box->labelText(), u"未完成订单自动回台面"_s);
        box->toggle();
    }
    // Nothing is sent until the dialog is confirmed.
    dialog->confirm();
    QVERIFY(app.api.waitFor(switchPath));
    QCOMPARE(app.api.last(switchPath).param(u"startWork"_s), startWork);
    QCOMPARE(app.api.last(switchPath).param(u"dealOrders"_s), dealOrders);
    // The page reloads after it.
    QVERIFY(app.api.waitFor(detailPath));
}

// Both actions go through a confirm dialog and reload the page once the request is accepted.
void TstVehicleDetail::overlayStaysUntilTheReloadEnds_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("a switch") << switchPath;
    QTest::newRow("a cabinet opening") << QString::fromLatin1(VehicleDetailController::cabinetPath);
}

// The loading overlay must stay visible without a gap from the confirmation until the reload's
// plan arrives, even though each reload answer is delayed by 80 ms.
void TstVehicleDetail::overlayStaysUntilTheReloadEnds()
{
    QFETCH(QString, path);
    TestApp app;
    serve(app, planAnswer({1}, 1));
    app.api.ok(path);
    MapController map;
    auto page = openDetail(app);
    page.controller.onMapCreated(&map);
    QTRY_VERIFY(page.controller.travelPlan().has_value());
    // Waits for the first load's overlay to go off, so that the samples below reflect only the
    // reload.
    QTRY_VERIFY(!app.commonUtil.loadingVisible());
    // Each step of the reload takes a while, as over a phone network.
    app.api.on(butlersPath, ApiAnswer::ok(butlers()).after(80));
    app.api.on(detailPath, ApiAnswer::ok(detail()).after(80));
    app.api.on(planPath, ApiAnswer::ok(planAnswer({1, 2}, 1)).after(80));
    // The log is cleared here so that count(butlersPath) == 1 counts only the reload's request.
    app.api.clearRequests();
    if (path == switchPath)
        page.controller.toggleVehicleWorkingState();
    else
        page.controller.openCabinet(1);
    // topDialog is not checked for null here; both actions are expected to open the dialog.
    topDialog(app)->confirm();

    // The overlay as each frame would draw it, until the reload's last answer.
    QList<bool> shown;
    // Samples the overlay every 5 ms and stops on planChanged, the reload's last answer. More than
    // ten samples shows that the check covered a real wait.
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { shown.append(app.commonUtil.loadingVisible()); });
    QObject::connect(&page.controller, &VehicleDetailController::planChanged, &sampler, &QTimer::stop);
    sampler.start(5);
    QTRY_VERIFY(!sampler.isActive());
    // The reload's plan {1, 2} shows one station, which confirms that the new plan was applied.
    QCOMPARE(page.controller.shownStations().size(), 1);
    QVERIFY(!app.commonUtil.loadingVisible());
    QCOMPARE(app.api.count(butlersPath), 1);
    QVERIFY(shown.size() > 10);
    QVERIFY2(!shown.contains(false), "the overlay went off during the reload");
}

// remaining is in seconds. 125 s shows as 2 whole minutes with the 5 s dropped, and 59 s shows as
// seconds. A negative value shows its magnitude in the same units behind an overdue prefix.
void TstVehicleDetail::waitingText_data()
{
    QTest::addColumn<qint64>("remaining");
    QTest::addColumn<QString>("text");
    QTest::newRow("125 s") << qint64(125) << u"2分"_s;
    QTest::newRow("59 s") << qint64(59) << u"59秒"_s;
    QTest::newRow("-30 s") << qint64(-30) << u"超时30秒"_s;
    QTest::newRow("-125 s") << qint64(-125) << u"超时2分"_s;
}

void TstVehicleDetail::waitingText()
{
    QFETCH(qint64, remaining);
    QFETCH(QString, text);
    QCOMPARE(VehicleDetailController::waitingText(remaining), text);
}

void TstVehicleDetail::finishDispatch_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("accepted: the page reloads") << true;
    QTest::newRow("refused: nothing more") << false;
}

// Finishing the dispatch asks for confirmation first; a refusal ends with the server's message as
// a toast.
void TstVehicleDetail::finishDispatch()
{
    QFETCH(bool, accepted);
    const QString finishPath = QString::fromLatin1(VehicleDetailController::finishDispatchPath);
    TestApp app;
    serve(app, planAnswer({1}, 1));
    if (accepted)
        app.api.ok(finishPath);
    else
        app.api.fail(finishPath, 1, u"车辆不在派单中"_s);
    MapController map;
    auto page = openDetail(app);
    page.controller.onMapCreated(&map);
    QTRY_VERIFY(page.controller.travelPlan().has_value());
    page.controller.finishDispatch();
    ConfirmDialogState *dialog = topDialog(app);
    QVERIFY(dialog);
    QCOMPARE(dialog->title(), u"提示"_s);
    QCOMPARE(dialog->content(), u"确定停止给ZB-01-A7车辆派单?"_s);
    QCOMPARE(app.api.count(finishPath), 0);
    // Counts the requests started from the confirmation on. Accepted gives the finish request plus
    // the reload start (+2); refused gives only the finish request (+1).
    const int sent = app.testNetwork.started();
    dialog->confirm();
    QVERIFY(app.waitAnswered(finishPath));
    QCOMPARE(app.api.last(finishPath).param(u"vehicleId"_s), u"401"_s);
    // Accepted, the detail load starts again, with the vehicle's butlers.
    QCOMPARE(app.testNetwork.started(), sent + (accepted ? 2 : 1));
    // The second butlers answer is the reload's.
    if (accepted)
        QVERIFY(app.waitAnswered(butlersPath, 2));
    else
        QCOMPARE(app.toasts, QStringList{u"车辆不在派单中"_s});
}

// Marker ids for butlers carry an index ("butler:1"). Tapping the vehicle marker leaves the page
// in place, while a butler marker opens the butler's page with a "butler" argument.
void TstVehicleDetail::butlerMarkerOpensTheButler()
{
    TestApp app;
    serve(app, planAnswer({1}, 1));
    MapController map;
    auto page = openDetail(app);
    page.controller.onMapCreated(&map);
    QTRY_VERIFY(markerIds(page.controller.map()->markers()).contains(u"butler:1"_s));
    page.controller.onMarkerTapped(u"vehicle"_s);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::VehicleDetail));
    page.controller.onMarkerTapped(u"butler:1"_s);
    QCOMPARE(app.navigator.topPage(), viewOf(Page::ButlerDetail));
    QVERIFY(app.navigator.top()->arguments.contains(u"butler"_s));
}

// Draws the real page in a 390 × 780 window. A waitingEndTime 600 s ahead makes the dispatch-wait
// strip appear. The test waits for the mask to hide, for 9 markers and for the map animation to
// stop before grabbing the window next to the test binary.
void TstVehicleDetail::viewDrawsThePage()
{
    TestApp app;
    serve(app, planAnswer({1, 2, 3, 4}, 3));
    // Waiting to be dispatched for ten more minutes.
    QVariantMap waiting = detail();
    waiting.insert(u"waitingEndTime"_s, QDateTime::currentSecsSinceEpoch() + 600);
    app.api.ok(detailPath, waiting);
    StackWindow stack(390, 780);
    stack.navigator.offAll(::Page::Home);
    const int id = stack.navigator.to(::Page::VehicleDetail, {{u"vehicle"_s, QVariantMap{{u"id"_s, 401}}}});
    auto *map = qobject_cast<MapView *>(stack.findIn(id, u"map"_s));
    QVERIFY(map);
    QTRY_VERIFY(map->isReady());
    QCOMPARE(map->minZoom(), 13.0);
    QCOMPARE(map->maxZoom(), 25.0);
    QTRY_VERIFY_WITH_TIMEOUT(!stack.findIn(id, u"mapMask"_s)->isVisible(), 3000);
    QTRY_COMPARE(map->controller()->markers().size(), 2 * 3 + 3);
    QTRY_COMPARE(stack.findIn(id, u"workingSwitch"_s)->property("text").toString(), u"下线"_s);
    QTRY_VERIFY(stack.findIn(id, u"cabinet1"_s));
    // The name field shows "A7" for the detail's name ZB-01-A7.
    QCOMPARE(stack.findIn(id, u"vehicleName"_s)->property("text").toString(), u"A7"_s);
    QTRY_VERIFY(!map->controller()->isAnimating());
    const QImage shot = stack.window()->grabWindow();
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(u"vehicle_detail.png"_s);
    QVERIFY(shot.save(file));
    qInfo() << "page grabbed to" << file;

    // The sheet's stops are parts of the page below the top bar, as on the staff pages.
    QQuickItem *sheet = stack.findIn(id, u"vehicleSheet"_s);
    // How many scene pixels lie between the sheet's current top stop and the window's bottom.
    const auto covered = [&] {
        const qreal top = sheet->property("sheetTop").toReal();
        return stack.window()->height() - sheet->mapToScene(QPointF(0, top)).y();
    };
    QTRY_VERIFY(!Find::runningAnimation(sheet));
    QQuickItem *bar = stack.findIn(id, u"topBar"_s);
    // The height below the top bar. The sheet's first stop covers 36% of it, and snapTo(2) covers
    // 85%, each checked once the animation ends.
    const qreal page = stack.window()->height() - bar->mapToScene(QPointF(0, bar->height())).y();
    QVERIFY2(StackWindow::near(covered(), 0.36 * page), qPrintable(QString::number(covered())));
    QVERIFY(QMetaObject::invokeMethod(sheet, "snapTo", Q_ARG(QVariant, 2), Q_ARG(QVariant, QVariant())));
    QTRY_VERIFY(!Find::runningAnimation(sheet));
    QVERIFY2(StackWindow::near(covered(), 0.85 * page), qPrintable(QString::number(covered())));

    // The dispatch-wait strip's "结束派单" asks first.
    QVERIFY(stack.findIn(id, u"waitingStrip"_s)->isVisible());
    // Tapping the strip's button opens the same confirm dialog as finishDispatch() did above.
    stack.tap(stack.findIn(id, u"finishDispatch"_s));
    QTRY_COMPARE(stack.navigator.topPage(), u"ConfirmDialog"_s);
    QCOMPARE(handleOf<ConfirmDialogState>(stack.navigator)->content(), u"确定停止给ZB-01-A7车辆派单?"_s);
    // Fails on any QML warning logged during the test.
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstVehicleDetail)
#include "tst_vehicle_detail.moc"
