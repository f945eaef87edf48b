/*
 * Tests ThirdVehicleInfoController on a vehicle page opened over the vehicle list, with its info
 * answers scripted from helper maps: vehicle 501, shop station 9, stations 1 and 2, and a started
 * plan 7001 with two legs. openInfo sets the refresh and switching intervals before the controller
 * starts, and each case hands it a MapController so map items are built. The cases cover markers,
 * polylines and camera, the arrival bar, power switching with its confirm dialog and waiting
 * sheet, the cabinet door, silence after closing, cancelling a started plan, the remote-control
 * check and the arguments of the pages it opens.
 */
#include "app/modules/third_vehicle_info/controllers/third_vehicle_info_controller.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "platform/map/map_controller.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Converted once because the recording API is also queried with QString.
const QString infoPath = QString::fromLatin1(ThirdVehicleInfoController::infoPath);

QVariantMap station(qint64 id, const QString &name, bool finished = false)
{
    // Latitude grows with id so stations differ: id 1 sits at 39.91, id 2 at 39.92, the end of the
    // plan's first leg.
    return {{u"id"_s, id},
            {u"name"_s, name},
            {u"lat"_s, 39.9 + id / 100.0},
            {u"lon"_s, 116.4},
            {u"isFinish"_s, finished}};
}

// Only openStatus varies; the cases read 0 as Shutdown, 1 as Startup and 11 as StartupInProgress.
QVariantMap vehicle(int openStatus)
{
    return {{u"id"_s, 501},      {u"name"_s, u"ZB-V-11"_s},
            {u"battery"_s, 85},  {u"openStatus"_s, openStatus},
            {u"heading"_s, 0.0}, {u"location"_s, QVariantMap{{u"lat"_s, 39.95}, {u"lng"_s, 116.35}}}};
}

QVariantMap info(int openStatus, const QVariantMap &plan = {})
{
    QVariantMap answer{{u"vehicle"_s, vehicle(openStatus)},
                       {u"innerShopStation"_s, station(9, u"门店"_s)},
                       {u"allStations"_s, QVariantList{station(1, u"一号站"_s), station(2, u"二号站"_s)}}};
    // An empty plan leaves currentPlan out of the answer entirely.
    if (!plan.isEmpty())
        answer.insert(u"currentPlan"_s, plan);
    return answer;
}

QVariantMap startedPlan()
{
    // Station 1 is already finished and station 2 is the target; points holds two legs, each a
    // list of lat/lng pairs.
    return {{u"id"_s, 7001},
            {u"planStart"_s, true},
            {u"travelStations"_s, QVariantList{station(1, u"一号站"_s, true), station(2, u"二号站"_s)}},
            {u"points"_s, QVariantList{QVariantList{QVariantMap{{u"lat"_s, 39.95}, {u"lng"_s, 116.35}},
                                                    QVariantMap{{u"lat"_s, 39.92}, {u"lng"_s, 116.4}}},
                                       QVariantList{QVariantMap{{u"lat"_s, 39.92}, {u"lng"_s, 116.4}},
                                                    QVariantMap{{u"lat"_s, 39.91}, {u"lng"_s, 116.41}}}}},
            {u"currentTarget"_s, station(2, u"二号站"_s)},
            {u"estimateArriveTime"_s, 1766000000}};
}

// The vehicle page over the vehicle list, refreshing and reloading after a switch at the given times;
// its map is made after it shows.
OpenedPage<ThirdVehicleInfoController> openInfo(TestApp &app, int refreshMs = 5000, int switchingMs = 2000)
{
    // The page gets vehicle(1) as its argument and sits above the vehicle list; beforeStart runs
    // before the controller starts, so its first timers already use the given intervals.
    return {app,
            ::Page::ThirdVehicleInfo,
            {{u"vehicle"_s, vehicle(1)}},
            {.under = {::Page::ThirdVehicleList}, .beforeStart = [=](ThirdVehicleInfoController &page) {
                 page.setIntervals(refreshMs, switchingMs);
             }}};
}

} // namespace

class TstThirdVehicleInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadBuildsMapItemsAndMovesTheCamera();
    void arrivalBar_data();
    void arrivalBar();
    void powerSwitchReloadsWithoutGrowingAndClosesItsSheet();
    void settledPowerClosesOnlyItsOwnSheet();
    void cabinetDoorAsksThenReloads_data();
    void cabinetDoorAsksThenReloads();
    void noRequestOrAnswerAfterClosing();
    void startedPlanCancelsWithoutDialog();
    void remoteControlNeedsPositionAndPermission();
    void editorGetsThePlanAndReloadsOnReturn();
};

void TstThirdVehicleInfo::loadBuildsMapItemsAndMovesTheCamera()
{
    TestApp app;
    app.api.ok(infoPath, info(1, startedPlan()));
    MapController map;
    auto page = openInfo(app);
    page.controller.onMapCreated(&map);
    // Two legs of points give two polylines.
    QTRY_COMPARE(page.controller.map()->polylines().size(), 2);
    QCOMPARE(app.api.last(infoPath).param(u"vehicleId"_s), u"501"_s);
    const QList<MapMarker> markers = page.controller.map()->markers();
    QCOMPARE(markers.size(), 2);
    QCOMPARE(markers[0].rotation, 90.0); // heading 0 rad points east
    // The vehicle marker is centred on its point while the station marker stands on its bottom
    // edge.
    QCOMPARE(markers[0].anchorY, 0.5);
    QCOMPARE(markers[1].title, u"二号站"_s);
    QCOMPARE(markers[1].anchorY, 1.0);
    const MapPolyline leg = page.controller.map()->polylines().first();
    QCOMPARE(leg.width, 7.0);
    QVERIFY(leg.geodesic);
    QVERIFY(!QImage(leg.texturePath).isNull());
    QVERIFY(!QImage(markers[0].iconPath).isNull());
    // The vehicle shows above the sheet: the camera looks a little south of it.
    QTRY_COMPARE(map.camera().zoom, 15.0);
    // A target south of 39.95 with an unchanged longitude keeps the vehicle above the sheet.
    QVERIFY(map.camera().target.latitude < 39.95);
    QCOMPARE(map.camera().target.longitude, 116.35);
    // The periodic loads never change the proposed first stop; a load with the overlay does.
    QCOMPARE(page.controller.quickTravelStation().id, std::optional<qint64>(1));
}

void TstThirdVehicleInfo::arrivalBar_data()
{
    QTest::addColumn<QVariantMap>("plan");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("target");
    // Two variants of the started plan, one without a target and one without an arrival time.
    QVariantMap noTarget = startedPlan();
    noTarget.remove(u"currentTarget"_s);
    QVariantMap noTime = startedPlan();
    noTime.remove(u"estimateArriveTime"_s);
    // 1766000000 is 03:33 in Asia/Shanghai.
    QTest::newRow("time and target") << startedPlan() << u"03:33"_s << u"二号站"_s;
    QTest::newRow("time without target") << noTarget << u"03:33"_s << QString();
    // Without an arrival time the time is empty while the target name is still read.
    QTest::newRow("no time: no bar") << noTime << QString() << u"二号站"_s;
}

void TstThirdVehicleInfo::arrivalBar()
{
    QFETCH(QVariantMap, plan);
    QFETCH(QString, time);
    QFETCH(QString, target);
    TestApp app;
    app.api.ok(infoPath, info(1, plan));
    MapController map;
    auto page = openInfo(app);
    page.controller.onMapCreated(&map);
    QTRY_VERIFY(!page.controller.stations().isEmpty());
    QCOMPARE(page.controller.arriveTime(), time);
    QCOMPARE(page.controller.targetName(), target);
    // The vehicle always has a marker; the target adds one only when there is a target.
    QCOMPARE(page.controller.map()->markers().size(), target.isEmpty() ? 1 : 2);
}

void TstThirdVehicleInfo::powerSwitchReloadsWithoutGrowingAndClosesItsSheet()
{
    TestApp app;
    // The vehicle starts shut down, so the switch asks to power on.
    app.api.ok(infoPath, info(0));
    app.api.ok(ThirdVehicleInfoController::openPath);
    MapController map;
    // The 40 ms refresh is shorter than the 100 ms switching interval on purpose, to show which
    // one paces loads.
    auto page = openInfo(app, 40, 100);
    page.controller.onMapCreated(&map);
    QTRY_COMPARE(page.controller.openStatus(), int(VehicleStatus::Shutdown));
    // From now on loads report the switch in progress.
    app.api.ok(infoPath, info(11));
    page.controller.changeVehiclePowerStatus();
    QCOMPARE(handleOf<ConfirmDialogState>(app.navigator)->title(), u"确认开机?"_s);
    // Accepting sends the open request and puts the waiting sheet on top.
    answerTopDialog(app.navigator, true);
    QTRY_VERIFY(page.controller.waitingSheetId() != 0);
    QCOMPARE(app.navigator.topPage(), u"PowerWaitingSheet"_s);
    QTRY_COMPARE(page.controller.openStatus(), int(VehicleStatus::StartupInProgress));

    // While it switches: one load per 100 ms, whatever the 40 ms tick does.
    app.api.clearRequests();
    QTest::qWait(1000); // a time under test: the loads in one second
    const int loads = app.api.count(infoPath);
    // 1000 ms / 100 ms is about 10 loads; 7 to 11 allows timer slack, while the 40 ms tick alone
    // would give about 25.
    QVERIFY2(loads >= 7 && loads <= 11, qPrintable(QString::number(loads)));
    // Reloads while switching never send the power request again.
    QCOMPARE(app.api.count(ThirdVehicleInfoController::openPath), 0);

    // A settled status closes the sheet, leaves exactly list and page on the stack and clears the
    // pending reload.
    app.api.ok(infoPath, info(1));
    QTRY_COMPARE(page.controller.openStatus(), int(VehicleStatus::Startup));
    QCOMPARE(page.controller.waitingSheetId(), 0);
    QCOMPARE(app.navigator.pages(), stackOf({Page::ThirdVehicleList, Page::ThirdVehicleInfo}));
    QVERIFY(!page.controller.isReloadPending());
}

void TstThirdVehicleInfo::settledPowerClosesOnlyItsOwnSheet()
{
    TestApp app;
    app.api.ok(infoPath, info(1));
    app.api.ok(ThirdVehicleInfoController::closePath);
    MapController map;
    // A refresh of one minute keeps the switching reloads as the only loads.
    auto page = openInfo(app, 60000, 100);
    page.controller.onMapCreated(&map);
    QTRY_COMPARE(page.controller.openStatus(), int(VehicleStatus::Startup));
    // A transitional status while switching off.
    app.api.ok(infoPath, info(12));
    page.controller.changeVehiclePowerStatus();
    answerTopDialog(app.navigator, true);
    QTRY_VERIFY(page.controller.waitingSheetId() != 0);
    const int sheet = page.controller.waitingSheetId();
    // The editor is opened over the page, and another sheet over it.
    page.controller.goMultiStationTaskEdit();
    // A second sheet and the editor open above the waiting sheet.
    const int other = app.navigator.open(Navigator::Kind::Sheet, u"CommonSheet"_s);
    app.api.ok(infoPath, info(0));
    QTRY_COMPARE(page.controller.openStatus(), int(VehicleStatus::Shutdown));
    // Settling removes only the page's own sheet; the other sheet and the editor stay.
    QVERIFY(!app.navigator.contains(sheet));
    QVERIFY(app.navigator.contains(other));
    QCOMPARE(app.navigator.pages().mid(0, 3),
             stackOf({Page::ThirdVehicleList, Page::ThirdVehicleInfo, Page::VehicleTaskEdit}));
}

void TstThirdVehicleInfo::cabinetDoorAsksThenReloads_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::newRow("opened: the page reloads") << true;
    QTest::newRow("refused: nothing more") << false;
}

// "开门": confirmed first, then the vehicle's door request under the overlay, and the page loads
// again once the vehicle took it.
void TstThirdVehicleInfo::cabinetDoorAsksThenReloads()
{
    QFETCH(bool, accepted);
    const QString openPath = QString::fromLatin1(ThirdVehicleInfoController::cabinetPath);
    TestApp app;
    app.api.ok(infoPath, info(1));
    // Either accepted, or refused with code 1 and a message.
    if (accepted)
        app.api.ok(openPath);
    else
        app.api.fail(openPath, 1, u"车辆离线"_s);
    MapController map;
    auto page = openInfo(app, 60000);
    page.controller.onMapCreated(&map);
    // The first load must finish before the counts below are taken.
    QVERIFY(app.waitAnswered(infoPath));

    // Cancelled: nothing is sent.
    page.controller.cabinetOpen();
    // Cancelling the dialog sends nothing.
    QCOMPARE(handleOf<ConfirmDialogState>(app.navigator)->title(), u"确认要将 打开货箱门锁?"_s);
    answerTopDialog(app.navigator, false);
    QCOMPARE(app.api.count(openPath), 0);

    // Baselines for counting the loads and network starts that follow.
    const int loads = app.api.count(infoPath);
    const int sent = app.testNetwork.started();
    page.controller.cabinetOpen();
    answerTopDialog(app.navigator, true);
    // The overlay shows as soon as the dialog is accepted.
    QVERIFY(app.commonUtil.loadingVisible());
    QVERIFY(app.waitAnswered(openPath));
    // The door request names the vehicle loaded on the page.
    QCOMPARE(app.api.last(openPath).param(u"vehicleId"_s), u"501"_s);
    if (accepted) {
        // An accepted opening is followed by exactly one more info load.
        QVERIFY(app.waitAnswered(infoPath, loads + 1));
    } else {
        // The overlay went with the answer, before any load (an accepted opening keeps it until
        // its load has started): none follows.
        QVERIFY(!app.commonUtil.loadingVisible());
        // Only the door request was started after the baseline.
        QCOMPARE(app.testNetwork.started(), sent + 1);
        QCOMPARE(app.toasts, QStringList{u"车辆离线"_s});
    }
    QVERIFY(!app.commonUtil.loadingVisible());
    QCOMPARE(app.api.count(openPath), 1);
}

void TstThirdVehicleInfo::noRequestOrAnswerAfterClosing()
{
    TestApp app;
    // A switching status, with 30/50 ms intervals, produces loads quickly.
    app.api.ok(infoPath, info(11));
    MapController map;
    auto page = openInfo(app, 30, 50);
    page.controller.onMapCreated(&map);
    QTRY_VERIFY(app.api.count(infoPath) >= 2);
    // An answer on its way when the page closes changes nothing.
    app.api.on(infoPath, [] {
        ApiAnswer answer = ApiAnswer::ok(info(1));
        answer.delayMs = 200;
        return answer;
    }());
    QTRY_VERIFY(app.api.pendingAnswers() > 0);
    // Removing the page's entry stops the refresh and the pending reload at once.
    app.navigator.remove(page.entry);
    QVERIFY(!page.controller.isRefreshing());
    QVERIFY(!page.controller.isReloadPending());
    QVERIFY(app.startsNoRequest([] {
        QTest::qWait(400); // a time under test: no timer sends, and the late answer changes nothing
    }));
    // The late answer with status 1 was dropped; the in-progress status stays.
    QCOMPARE(page.controller.openStatus(), int(VehicleStatus::StartupInProgress));
}

void TstThirdVehicleInfo::startedPlanCancelsWithoutDialog()
{
    TestApp app;
    app.api.ok(infoPath, info(1, startedPlan()));
    app.api.ok(ThirdVehicleInfoController::cancelPlanPath);
    MapController map;
    auto page = openInfo(app);
    page.controller.onMapCreated(&map);
    QTRY_VERIFY(page.controller.planStart());
    // After the cancel, the reload answers without a plan.
    app.api.ok(infoPath, info(1));
    // With a started plan the button cancels directly: no dialog opens.
    page.controller.startPlan();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::ThirdVehicleInfo));
    QVERIFY(app.api.waitFor(ThirdVehicleInfoController::cancelPlanPath));
    const RecordedRequest cancel = app.api.last(ThirdVehicleInfoController::cancelPlanPath);
    QCOMPARE(cancel.param(u"vehicleId"_s), u"501"_s);
    // The cancel names the vehicle and the plan id.
    QCOMPARE(cancel.param(u"id"_s), u"7001"_s);
    QTRY_COMPARE(app.toasts, QStringList{u"行程已取消"_s});
    QTRY_VERIFY(!page.controller.planStart());
    // The plan's stations, proposed stop and polylines are cleared with it.
    QVERIFY(!page.controller.quickTravelStation().id);
    QVERIFY(page.controller.stations().isEmpty());
    QVERIFY(page.controller.map()->polylines().isEmpty());
    // Not started: the same button opens the editor.
    page.controller.startPlan();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::VehicleTaskEdit));
}

void TstThirdVehicleInfo::remoteControlNeedsPositionAndPermission()
{
    TestApp app;
    app.api.ok(infoPath, info(1));
    // The operability check is refused with a message shown as a toast.
    app.api.fail(ThirdVehicleInfoController::operableCheckPath, 1, u"车辆正在被他人遥控"_s);
    MapController map;
    auto page = openInfo(app);
    page.controller.onMapCreated(&map);
    QTRY_COMPARE(page.controller.openStatus(), int(VehicleStatus::Startup));
    // Without a position, goControl sends nothing.
    QVERIFY(app.startsNoRequest([&] { page.controller.goControl(); })); // no position yet: nothing is asked

    page.controller.onLocationChanged(MapLocation{{39.909187, 116.397451}, {}, {}});
    page.controller.goControl();
    QVERIFY(app.api.waitFor(ThirdVehicleInfoController::operableCheckPath));
    const RecordedRequest check = app.api.last(ThirdVehicleInfoController::operableCheckPath);
    // The position is sent as "lat,lng" with the digits as given.
    QCOMPARE(check.param(u"locationData"_s), u"39.909187,116.397451"_s);
    QCOMPARE(check.param(u"vehicleId"_s), u"501"_s);
    QTRY_COMPARE(app.toasts, QStringList{u"车辆正在被他人遥控"_s});
    QCOMPARE(app.navigator.topPage(), viewOf(Page::ThirdVehicleInfo));

    // Once the check succeeds the control page opens with the vehicle id.
    app.api.ok(ThirdVehicleInfoController::operableCheckPath);
    page.controller.goControl();
    QTRY_COMPARE(app.navigator.topPage(), viewOf(Page::VehicleControl));
    QCOMPARE(app.navigator.top()->arguments.value(u"vehicleId"_s).toLongLong(), 501);
}

void TstThirdVehicleInfo::editorGetsThePlanAndReloadsOnReturn()
{
    TestApp app;
    app.api.ok(infoPath, info(1, startedPlan()));
    MapController map;
    // A refresh of one minute, so the reload on return is the only extra load.
    auto page = openInfo(app, 60000);
    page.controller.onMapCreated(&map);
    QTRY_VERIFY(page.controller.planStart());
    const int loads = app.api.count(infoPath);
    page.controller.goMultiStationTaskEdit();
    const QVariantMap arguments = app.navigator.top()->arguments;
    // The editor gets the plan, all stations, the shop station, the proposed stop and the vehicle.
    QCOMPARE(arguments.value(u"currentPlan"_s).value<CurrentPlan>().id, std::optional<qint64>(7001));
    QCOMPARE(arguments.value(u"allStations"_s).value<QList<TravelStation>>().size(), 2);
    QCOMPARE(arguments.value(u"shopStation"_s).value<TravelStation>().id, std::optional<qint64>(9));
    QCOMPARE(arguments.value(u"quickTravelStation"_s).value<TravelStation>().id, std::optional<qint64>(1));
    QCOMPARE(arguments.value(u"vehicle"_s).value<VehicleModel>().id, std::optional<qint64>(501));
    app.navigator.back();
    // Returning from the editor reloads once.
    QTRY_COMPARE(app.api.count(infoPath), loads + 1);
    // The password page gets the vehicle and its return reloads nothing.
    page.controller.goPassword();
    QCOMPARE(app.navigator.topPage(), viewOf(Page::VehiclePasswordEdit));
    // Returning from the password page starts no request.
    QVERIFY(app.startsNoRequest([&] { app.navigator.back(); }));
}

STATION_TEST_MAIN(TstThirdVehicleInfo)
#include "tst_third_vehicle_info.moc"
