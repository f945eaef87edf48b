/*
 * Builds the vehicle manager's pages one at a time in a StackWindow, against answers queued on a
 * TestApp, instead of going through a real sign-in. Each test puts a shop user straight onto the
 * user service and queues answers for the list, info, recent-lines or operable-check paths. It
 * then pushes pages through stack.navigator and checks texts, visibility, geometry, the requests
 * sent and the navigation that follows. The anonymous helpers build the vehicle and station maps
 * that answers and page arguments are made of. grab saves a PNG beside the test binary once the
 * animations have come to rest. One test gives the info page a replayed NMEA track through
 * PositionSource::setDefault.
 */
#include "app/data/models/user_model.h"
#include "app/services/user_service.h"
#include "platform/map/map_datum.h"
#include "platform/map/position_source.h"
#include "app/modules/third_vehicle_info/controllers/third_vehicle_info_controller.h"
#include "app/modules/third_vehicle_list/controllers/third_vehicle_list_controller.h"
#include "app/modules/vehicle_task_edit/controllers/vehicle_task_edit_controller.h"
#include "support/nmea_tracks.h"
#include "support/scene_find.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "../../widgets/widget_test_host.h"

#include <QGuiApplication>
#include <QQuickItem>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QVariantMap station(qint64 id, const QString &name, bool finished = false)
{
    return {{u"id"_s, id},     {u"name"_s, name},         {u"lat"_s, 39.9 + id / 100.0},
            {u"lon"_s, 116.4}, {u"isFinish"_s, finished}, {u"cnt"_s, id * 2}};
}

// Location and cabinetLocked are fixed. charge and openStatus pass through unchanged, so each test
// picks the power and charging state that the row or tag should show.
QVariantMap vehicle(qint64 id, const QString &name, const QVariant &battery, int charge, int openStatus)
{
    QVariantMap v{{u"id"_s, id},
                  {u"name"_s, name},
                  {u"chargeStatus"_s, charge},
                  {u"openStatus"_s, openStatus},
                  {u"cabinetLocked"_s, true},
                  {u"location"_s, QVariantMap{{u"lat"_s, 39.95}, {u"lng"_s, 116.35}}}};
    // An invalid battery leaves the key out entirely, which is how vehicle 503 in the list test
    // has no battery reading at all.
    if (battery.isValid())
        v.insert(u"battery"_s, battery);
    return v;
}

// Ids and names start at 1 ("1号站", "2号站" and so on). Only the first station is finished, which is
// why only row 0's count field is disabled in the editor test.
QVariantList stations(int count)
{
    QVariantList list;
    for (int i = 1; i <= count; ++i)
        list.append(station(i, u"%1号站"_s.arg(i), i == 1));
    return list;
}

// Sets the user directly, so no sign-in request is made. The shop name is the prefix of both the
// list title and the info title.
void signInWithShop(TestApp &app)
{
    UserModel user;
    user.id = 7;
    user.token = u"tok"_s;
    user.userType = 7;
    user.shopName = u"中关村站"_s;
    app.userService.setCurrentUser(user);
}

// Whether a visible text under `item` reads `text`.
bool shows(QQuickItem *item, const QString &text)
{
    // Only Quick items count, so a non-visual object with a matching text property does not
    // satisfy the search.
    const auto reads = [&text](QObject *object) {
        return qobject_cast<QQuickItem *>(object) && object->property("text").toString() == text;
    };
    // A null item gives false without searching.
    return item && Find::breadthFirst(item, reads, true);
}

void grab(StackWindow &stack, const QString &name)
{
    // Slides and fades come to rest.
    QTRY_VERIFY(!Find::runningAnimation(stack.window()->contentItem()));
    // One more frame after the animations stop, so that the grab shows the resting layout.
    QVERIFY(stack.nextFrame());
    const QImage image = stack.window()->grabWindow();
    QVERIFY(!image.isNull());
    // Saved next to the test binary and named after the view. A failed save fails the test.
    QVERIFY(image.save(QDir(QCoreApplication::applicationDirPath()).filePath(name + u".png"_s)));
}

} // namespace

// Each slot builds its own TestApp and StackWindow, so no answers, pages or counts carry over from
// one test to the next.
class TstVehicleManagerViews : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void vehicleList();
    void emptyList();
    void planCard_data();
    void planCard();
    void editorPickerAndPassword();
    void remoteControlAsksWithThePhonesPosition_data();
    void remoteControlAsksWithThePhonesPosition();
    void arrivalBarShowsTheStationNameAsText();
};

void TstVehicleManagerViews::vehicleList()
{
    TestApp app;
    signInWithShop(app);
    // The rows keep this order: row 1 is 502, with charge 1 and openStatus 11, and row 2 is 503,
    // with no battery and charge -1.
    app.api.ok(ThirdVehicleListController::vehiclesPath,
               {{u"vehicles"_s,
                 QVariantList{vehicle(501, u"ZB-V-11"_s, 85.0, 0, 1), vehicle(502, u"A-12"_s, 29.9, 1, 11),
                              vehicle(503, u"V13"_s, {}, -1, 0)}}});
    StackWindow stack;
    // The returned entry id scopes the findIn lookups below to this page.
    const int id = stack.navigator.offAll(Page::ThirdVehicleList, {}, false);
    // Waiting for the last row means the answer has been applied before the title is read.
    QTRY_VERIFY(stack.findIn(id, u"vehicleRow2"_s));
    QVERIFY(stack.waitResting(id));
    // The title is the shop name, a newline, then the vehicle count.
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"listTitle"_s)), u"中关村站\n共3辆"_s);
    QQuickItem *second = stack.findIn(id, u"vehicleRow1"_s);
    // The row shows a shortened name: "A-12" reads "12".
    QCOMPARE(WidgetTestHost::textOf(stack.find(u"vehicleName"_s, second)), u"12"_s);
    QVERIFY(Find::visibleItem(second, u"chargingIcon"_s));
    QCOMPARE(WidgetTestHost::textOf(stack.find(u"powerTagText"_s, second)), u"开机中"_s);
    QQuickItem *third = stack.findIn(id, u"vehicleRow2"_s);
    QVERIFY(!Find::visibleItem(third, u"chargingIcon"_s));
    // With no battery key, the row falls back to 0.0% and the low-battery icon.
    QCOMPARE(WidgetTestHost::textOf(stack.find(u"batteryText"_s, third)), u"0.0%"_s);
    QVERIFY(
        stack.find(u"batteryIcon"_s, third)->property("source").toString().endsWith(u"battery_low.svg"_s));
    grab(stack, u"ThirdVehicleListView"_s);

    // A vehicle opens its page; coming back reloads the list.
    app.api.ok(ThirdVehicleInfoController::infoPath, {{u"vehicle"_s, vehicle(502, u"A-12"_s, 29.9, 1, 1)}});
    // The info answer is queued before the tap, so the pushed page finds it.
    stack.tap(second);
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::ThirdVehicleInfo));
    // The count is taken once the info page is up, so the expected +1 is the reload caused by
    // coming back, not the first load.
    const int loads = app.api.count(ThirdVehicleListController::vehiclesPath);
    stack.navigator.back();
    QTRY_COMPARE(app.api.count(ThirdVehicleListController::vehiclesPath), loads + 1);

    // The settings icon keeps the way to the settings and the sign-out.
    QTRY_COMPARE(stack.navigator.depth(), 1);
    // Only the list is left on the stack here, so the push gives exactly these two pages.
    stack.tap(stack.findIn(id, u"settingsIcon"_s));
    QTRY_COMPARE(stack.navigator.pages(), stackOf({Page::ThirdVehicleList, Page::SettingPage}));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstVehicleManagerViews::emptyList()
{
    TestApp app;
    signInWithShop(app);
    app.api.ok(ThirdVehicleListController::vehiclesPath, {{u"vehicles"_s, QVariantList{}}});
    StackWindow stack;
    const int id = stack.navigator.offAll(Page::ThirdVehicleList, {}, false);
    // Waiting for the request keeps the title and placeholder checks from passing before the
    // answer arrives.
    QVERIFY(app.api.waitFor(ThirdVehicleListController::vehiclesPath));
    QQuickItem *list = nullptr;
    QTRY_VERIFY((list = stack.findIn(id, u"vehicleList"_s)));
    // With no vehicles, the title has no count line.
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"listTitle"_s)), u"中关村站"_s);
    QTRY_VERIFY(shows(list, u"暂无数据"_s));
    // No row 0 exists, so the placeholder is the list's only content.
    QVERIFY(!stack.findIn(id, u"vehicleRow0"_s));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

// stops of 0 means the answer has no currentPlan at all. collapse asks for a tap on the toggle,
// but only if the toggle is shown, so the collapsed one-stop case still shows its single row and
// no toggle. An empty toggle means the toggle must be hidden. Three collapsed stops leave one row
// and name the two that are hidden.
void TstVehicleManagerViews::planCard_data()
{
    QTest::addColumn<int>("stops");
    QTest::addColumn<bool>("collapse");
    QTest::addColumn<bool>("started");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("toggle");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("button");
    QTest::newRow("no plan") << 0 << false << false << 0 << QString() << u"路线"_s << u"选择"_s;
    QTest::newRow("one stop, no toggle") << 1 << false << false << 1 << QString() << u"路线"_s << u"选择"_s;
    QTest::newRow("one stop, collapsed") << 1 << true << false << 1 << QString() << u"路线"_s << u"选择"_s;
    QTest::newRow("three stops, expanded")
        << 3 << false << true << 3 << u"收起"_s << u"修改途经点"_s << u"取消"_s;
    QTest::newRow("three stops, collapsed")
        << 3 << true << true << 1 << u"展开还有2个站点"_s << u"修改途经点"_s << u"取消"_s;
}

void TstVehicleManagerViews::planCard()
{
    QFETCH(int, stops);
    QFETCH(bool, collapse);
    QFETCH(bool, started);
    QFETCH(int, rows);
    QFETCH(QString, toggle);
    QFETCH(QString, route);
    QFETCH(QString, button);
    TestApp app;
    signInWithShop(app);
    // The answer says openStatus 1, while the page argument below says 0. The "已开机" check
    // therefore proves that the answer replaces what the page was opened with.
    QVariantMap answer{{u"vehicle"_s, vehicle(501, u"ZB-V-11"_s, 85.5, 0, 1)}};
    // Without stops, no plan is sent, which the arrivalBar visibility check then relies on.
    if (stops > 0)
        answer.insert(u"currentPlan"_s, QVariantMap{{u"id"_s, 7001},
                                                    {u"planStart"_s, started},
                                                    {u"travelStations"_s, stations(stops)},
                                                    {u"estimateArriveTime"_s, 1766000000},
                                                    {u"currentTarget"_s, station(2, u"2号站"_s)}});
    app.api.ok(ThirdVehicleInfoController::infoPath, answer);
    app.api.ok(ThirdVehicleListController::vehiclesPath, {{u"vehicles"_s, QVariantList{}}});
    StackWindow stack(390, 844);
    stack.navigator.offAll(Page::ThirdVehicleList, {}, false);
    const int id =
        stack.navigator.to(Page::ThirdVehicleInfo, {{u"vehicle"_s, vehicle(501, u"ZB-V-11"_s, 85.5, 0, 0)}});
    QVERIFY(app.api.waitFor(ThirdVehicleInfoController::infoPath));
    QTRY_COMPARE(WidgetTestHost::textOf(stack.findIn(id, u"powerTagText"_s)), u"已开机"_s);
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"infoTitle"_s)), u"中关村站-ZB-V-11车"_s);
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"powerButtonText"_s)), u"关机"_s);
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"infoBatteryText"_s)), u"85.5%"_s);
    QCOMPARE(stack.findIn(id, u"arrivalBar"_s)->isVisible(), stops > 0);
    QVERIFY(stack.waitResting(id));
    // Rows are counted only after the sheet has opened past 0.6 of its extent.
    QTRY_VERIFY(stack.findIn(id, u"vehicleSheet"_s)->property("extent").toDouble() > 0.599);
    QQuickItem *toggleItem = stack.findIn(id, u"stationsToggle"_s);
    // Tapping a hidden toggle would do nothing useful, so only a visible one is tapped.
    if (collapse && toggleItem->isVisible())
        stack.tap(toggleItem);
    QCOMPARE(toggleItem->isVisible(), !toggle.isEmpty());
    if (!toggle.isEmpty())
        QTRY_COMPARE(WidgetTestHost::textOf(stack.findIn(id, u"stationsToggleText"_s)), toggle);
    // Counts stationRow0, stationRow1 and so on until one is missing, so the rows must be named
    // without gaps.
    int shown = 0;
    while (stack.findIn(id, u"stationRow"_s + QString::number(shown)))
        ++shown;
    QCOMPARE(shown, rows);
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"routeActionText"_s)), route);
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"planButtonText"_s)), button);
    if (stops == 3 && !collapse) {
        QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"stationCount"_s)), u"2件"_s);
        // Only the expanded three-stop case is saved as an image.
        grab(stack, u"ThirdVehicleInfoView"_s);
    }
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstVehicleManagerViews::editorPickerAndPassword()
{
    TestApp app;
    signInWithShop(app);
    // The editor shows recentLine0 once this answer has arrived, and the waits below use that as
    // the sign that the page has loaded.
    app.api.ok(VehicleTaskEditController::recentLinesPath,
               {{u"recentLines"_s, QVariantList{QVariantMap{{u"id"_s, 1}, {u"stations"_s, stations(3)}}}}});
    app.api.ok(ThirdVehicleListController::vehiclesPath, {{u"vehicles"_s, QVariantList{}}});
    StackWindow stack(390, 844);
    stack.navigator.offAll(Page::ThirdVehicleList, {}, false);
    // All stations come from stations(3), so the plan's rows read 1号站, 2号站 and 3号站 in order.
    const QVariantMap plan{{u"id"_s, 7001}, {u"travelStations"_s, stations(3)}};
    const int editor =
        stack.navigator.to(Page::VehicleTaskEdit, {{u"currentPlan"_s, plan},
                                                   {u"allStations"_s, stations(3)},
                                                   {u"shopStation"_s, station(9, u"门店"_s)},
                                                   {u"vehicle"_s, vehicle(501, u"ZB-V-11"_s, 85.0, 0, 1)}});
    QTRY_VERIFY(stack.findIn(editor, u"recentLine0"_s));
    QQuickItem *first = stack.findIn(editor, u"taskRow0"_s);
    QVERIFY(first);
    QCOMPARE(WidgetTestHost::textOf(stack.find(u"stationName"_s, first)), u"1号站"_s);
    QVERIFY(!stack.find(u"countField"_s, first)->isEnabled()); // finished
    QCOMPARE(
        stack.find(u"stationDot"_s, stack.findIn(editor, u"taskRow2"_s))->property("color").value<QColor>(),
        QColor(u"#FFF13603"_s));
    QVERIFY(stack.findIn(editor, u"returnToShop"_s)->isVisible());
    // An empty count field shows its whole hint.
    QQuickItem *count = stack.find(u"countField"_s, stack.findIn(editor, u"taskRow1"_s));
    // Clearing the text brings up the placeholder. It is then found by its text among the field's
    // direct children.
    count->setProperty("text", QString());
    QQuickItem *hint = nullptr;
    for (QQuickItem *child : count->childItems()) {
        if (child->property("text").toString() == u"填写数量"_s)
            hint = child;
    }
    QVERIFY(hint && hint->isVisible());
    QVERIFY(!hint->property("truncated").toBool());
    // An implicit width no larger than the width means the hint is not cut off.
    QVERIFY(hint->property("implicitWidth").toReal() <= hint->width());
    grab(stack, u"VehicleTaskEditView"_s);

    // A drag by its handle moves the second row below the third.
    QQuickItem *handle = stack.find(u"dragHandle"_s, stack.findIn(editor, u"taskRow1"_s));
    // The press starts at the centre of the handle, in scene coordinates.
    const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    QTest::mousePress(stack.window(), Qt::LeftButton, {}, from);
    // The move goes down in eight steps of 10, each after 20 ms, ending 80 below the start, rather
    // than in one jump. Row 1 (2号站) then ends up as row 2.
    for (int dy = 10; dy <= 80; dy += 10)
        QTest::mouseMove(stack.window(), from + QPoint(0, dy), 20);
    QTest::mouseRelease(stack.window(), Qt::LeftButton, {}, from + QPoint(0, 80), 20);
    QTRY_COMPARE(WidgetTestHost::textOf(stack.find(u"stationName"_s, stack.findIn(editor, u"taskRow2"_s))),
                 u"2号站"_s);

    // A row opens the picker; its station comes back into the row.
    QVERIFY(stack.waitResting(editor));
    // After the drag, row 1 holds 3号站. Picking station0 must replace it with 1号站.
    stack.tap(stack.find(u"stationPick"_s, stack.findIn(editor, u"taskRow1"_s)));
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::TravelStationSelect));
    const int picker = stack.navigator.topId();
    // The picker rises from the bottom over the editor, and goes down again.
    QQuickItem *rising = stack.entryItem(picker)->parentItem()->parentItem()->parentItem();
    QCOMPARE(rising->x(), 0.0);
    QVERIFY(rising->y() > 0);
    QTRY_VERIFY(stack.findIn(picker, u"station2"_s));
    grab(stack, u"TravelStationSelectView"_s);
    QVERIFY(stack.waitResting(picker));
    QCOMPARE(rising->y(), 0.0);
    // station0 is the first of allStations, 1号站, which is what row 1 must then show.
    stack.tap(stack.findIn(picker, u"station0"_s));
    QTRY_COMPARE(stack.navigator.topPage(), viewOf(Page::VehicleTaskEdit));
    QTRY_VERIFY(rising->y() > 0);
    QCOMPARE(rising->x(), 0.0);
    QTRY_COMPARE(WidgetTestHost::textOf(stack.find(u"stationName"_s, stack.findIn(editor, u"taskRow1"_s))),
                 u"1号站"_s);

    // The password page is pushed with pwd "2468".
    const int password = stack.navigator.to(
        Page::VehiclePasswordEdit, {{u"vehicle"_s, QVariantMap{{u"id"_s, 502}, {u"pwd"_s, u"2468"_s}}}});
    QQuickItem *current = nullptr;
    QTRY_VERIFY((current = stack.findIn(password, u"currentPwd"_s)));
    // The password is masked with one dot per character until it is revealed.
    QCOMPARE(WidgetTestHost::textOf(current), u"当前密码: ••••"_s);
    QVERIFY(stack.waitResting(password));
    // "保存" lies 50 below the second field.
    const auto sceneY = [](QQuickItem *item, qreal y) { return item->mapToScene(QPointF(0, y)).y(); };
    QQuickItem *confirmBox = stack.findIn(password, u"confirmPwdFieldBox"_s);
    QQuickItem *save = stack.findIn(password, u"saveButton"_s);
    // The gap between the bottom of the confirm box and the top of the save button is measured in
    // scene coordinates.
    QCOMPARE(sceneY(save, 0) - sceneY(confirmBox, confirmBox->height()), 50.0);
    stack.tap(stack.findIn(password, u"revealPwd"_s));
    QTRY_COMPARE(WidgetTestHost::textOf(current), u"当前密码: 2468"_s);
    QQuickItem *field = stack.findIn(password, u"newPwdField"_s);
    stack.tap(field);
    // Typing "12a3456789" leaves "123456": the letter is dropped and input stops after six digits.
    for (const QChar c : u"12a3456789"_s)
        QTest::keyClick(stack.window(), c.toLatin1());
    QTRY_COMPARE(WidgetTestHost::textOf(field), u"123456"_s);
    grab(stack, u"VehiclePasswordEditView"_s);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

void TstVehicleManagerViews::remoteControlAsksWithThePhonesPosition_data()
{
    QTest::addColumn<QString>("track");
    QTest::addColumn<int>("updateIntervalMs");
    // The permission request's locationData; empty: no request.
    QTest::addColumn<QString>("sent");
    // The track's last fix, in the app's datum as the map reports it.
    const LatLng last = Gcj02::fromWgs84(LatLng{39.99641, 116.47093});
    // Shortest round-trip digits, so that the text matches the locationData the page sends.
    const auto decimal = [](double value) {
        return QString::number(value, 'g', QLocale::FloatingPointShortest);
    };
    QTest::newRow("replayed track") << u"walk"_s << 0
                                    << decimal(last.latitude) + u',' + decimal(last.longitude);
    // An empty track gives neither a fix nor a loss.
    QTest::newRow("no fix yet (empty track)") << u"empty"_s << 0 << QString();
    // A track file that cannot be opened gives a loss and a "cannot open" warning.
    QTest::newRow("denied (a track that cannot be read)") << u"missing"_s << 0 << QString();
    // With a 100 ms interval, the walk gives a fix and then a loss. A lost position still sends
    // nothing.
    QTest::newRow("fixes stop coming") << u"walk"_s << 100 << QString();
}

void TstVehicleManagerViews::remoteControlAsksWithThePhonesPosition()
{
    QFETCH(QString, track);
    QFETCH(int, updateIntervalMs);
    QFETCH(QString, sent);
    // The operable check is the request that tapping the remote control button sends.
    const QString check = QString::fromLatin1(ThirdVehicleInfoController::operableCheckPath);
    TestApp app;
    signInWithShop(app);
    app.api.ok(ThirdVehicleInfoController::infoPath,
               {{u"vehicle"_s, vehicle(501, u"ZB-V-11"_s, 85.5, 0, 1)}});
    app.api.ok(ThirdVehicleListController::vehiclesPath, {{u"vehicles"_s, QVariantList{}}});
    // The check fails with code 1. Its message must appear as a toast, and the page must stay
    // where it is.
    app.api.fail(check, 1, u"车辆正在被他人遥控"_s);
    if (track == u"missing"_s)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot open"_s));
    PositionSource position(NmeaTracks::replay(track, updateIntervalMs));
    // Made the default so the info page uses this source. The scope guard clears it even when a
    // check fails early.
    PositionSource::setDefault(&position);
    const auto noDefault = qScopeGuard([] { PositionSource::setDefault(nullptr); });
    QSignalSpy fixes(&position, &PositionSource::positionUpdated);
    QSignalSpy losses(&position, &PositionSource::positionLost);

    StackWindow stack(390, 844);
    stack.navigator.offAll(Page::ThirdVehicleList, {}, false);
    const int id =
        stack.navigator.to(Page::ThirdVehicleInfo, {{u"vehicle"_s, vehicle(501, u"ZB-V-11"_s, 85.5, 0, 1)}});
    QVERIFY(app.api.waitFor(ThirdVehicleInfoController::infoPath));
    QVERIFY(stack.waitResting(id));
    QTRY_VERIFY(stack.findIn(id, u"vehicleSheet"_s)->property("extent").toDouble() > 0.599);
    QVERIFY(position.isActive());
    // Each branch waits for the outcome its row expects before the tap, so the tap sees a settled
    // position state.
    if (track == u"missing"_s || updateIntervalMs > 0)
        QTRY_COMPARE(losses.size(), 1);
    else if (track == u"walk"_s)
        QTRY_COMPARE(fixes.size(), 3);
    else
        QTest::qWait(200);                         // a time under test: no fix and no loss within it
    // Only the walk track ever produces a fix, including the row whose fixes stop later.
    QCOMPARE(fixes.isEmpty(), track != u"walk"_s); // the stalling track had a fix first

    const auto tapControl = [&] { stack.tap(stack.findIn(id, u"controlButton"_s)); };
    if (sent.isEmpty()) {
        // With no position, or a lost one, the tap must not start any request.
        QVERIFY(app.startsNoRequest(tapControl));
    } else {
        tapControl();
        QVERIFY(app.api.waitFor(check));
        // locationData is "latitude,longitude" from the last fix as the map shows it.
        QCOMPARE(app.api.last(check).param(u"locationData"_s), sent);
        QCOMPARE(app.api.last(check).param(u"vehicleId"_s), u"501"_s);
        QTRY_COMPARE(app.toasts, QStringList{u"车辆正在被他人遥控"_s});
    }
    // A failed check leaves the info page on top.
    QCOMPARE(stack.navigator.topPage(), viewOf(Page::ThirdVehicleInfo));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

// The server names the next station: whatever the name holds is shown as it
// is, never read as markup (an <img> in it would fetch from its host).
void TstVehicleManagerViews::arrivalBarShowsTheStationNameAsText()
{
    // The name mixes an image tag and bold markup with plain text.
    const QString name = u"<img src=\"http://127.0.0.1:9/x.png\"><b>二号站</b>"_s;
    TestApp app;
    signInWithShop(app);
    app.api.ok(ThirdVehicleInfoController::infoPath,
               {{u"vehicle"_s, vehicle(501, u"ZB-V-11"_s, 85.5, 0, 1)},
                {u"currentPlan"_s, QVariantMap{{u"id"_s, 7001},
                                               {u"planStart"_s, true},
                                               {u"travelStations"_s, stations(2)},
                                               {u"estimateArriveTime"_s, 1766000000},
                                               {u"currentTarget"_s, station(2, name)}}}});
    app.api.ok(ThirdVehicleListController::vehiclesPath, {{u"vehicles"_s, QVariantList{}}});
    StackWindow stack(390, 844);
    stack.navigator.offAll(Page::ThirdVehicleList, {}, false);
    const int id =
        stack.navigator.to(Page::ThirdVehicleInfo, {{u"vehicle"_s, vehicle(501, u"ZB-V-11"_s, 85.5, 0, 0)}});
    QTRY_VERIFY(stack.findIn(id, u"arrivalBar"_s)->isVisible());
    QQuickItem *target = stack.findIn(id, u"arrivalTarget"_s);
    // The name follows "到达 " character for character, markup included.
    QCOMPARE(WidgetTestHost::textOf(target), u"到达 "_s + name);
    QCOMPARE(target->property("textFormat").toInt(), 0); // Text.PlainText
    QCOMPARE(WidgetTestHost::textOf(stack.findIn(id, u"arrivalTime"_s)), u"03:33"_s);
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstVehicleManagerViews)
#include "tst_vehicle_manager_views.moc"
