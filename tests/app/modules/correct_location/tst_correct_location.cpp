/*
 * Tests the delivery-location correction page. The page receives a point and an order and shows
 * the point on a map. The user moves the map centre to choose a new point, and the page posts it
 * after a confirm dialog. Most tests pair the controller with a headless MapController wired as
 * the view wires it. The last test opens the real view in a StackWindow and pinches it with touch
 * events. Together they cover the text format of the point, the camera-then-marker start, guards
 * against repeated submits, failed updates, and a pinch after which camera, marker and chosen
 * point agree.
 */
#include "app/data/models/task_model.h"
#include "app/modules/correct_location/controllers/correct_location_controller.h"
#include "app/navigation/page.h"
#include "app/widgets/dialogs/confirm_dialog_state.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_view.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/stack_handles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointingDevice>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The point the page is opened with; when the map is not moved it is posted with these same
// digits.
const LatLng correctionPoint{31.230416, 121.473701};

// Page arguments: the point as a lat/lng map and the order wrapped in a shared_ptr inside a
// QVariant; only the order's id is set.
QVariantMap correctionArguments(qint64 orderId = 1016)
{
    TaskModel order;
    order.id = orderId;
    return {{u"location"_s,
             QVariantMap{{u"lat"_s, correctionPoint.latitude}, {u"lng"_s, correctionPoint.longitude}}},
            {u"taskModel"_s, QVariant::fromValue(std::make_shared<TaskModel>(order))}};
}

// A map without a view, wired to the correction page as the view wires them.
struct CorrectionMap
{
    explicit CorrectionMap(CorrectLocationController &page) : page(page)
    {
        // The viewport size and the controller's own zoom bounds give the headless camera the
        // page's zoom range.
        map.setViewportSize({390, 600});
        map.setMinZoom(CorrectLocationController::minZoom);
        map.setMaxZoom(CorrectLocationController::maxZoom);
        // Ongoing camera moves and move ends reach the page only through these two connections,
        // which the gesture and moveCamera steps below rely on.
        QObject::connect(&map, &MapController::cameraMoved, &page, &CorrectLocationController::onCameraMoved);
        QObject::connect(&map, &MapController::cameraMoveEnded, &page,
                         &CorrectLocationController::onCameraMovedEnd);
    }

    // Hands the map to the page, then waits up to 3 s for any camera animation to stop; it returns
    // false on timeout.
    bool ready()
    {
        page.onMapCreated(&map);
        return QTest::qWaitFor([this] { return !map.isAnimating(); }, 3000);
    }

    // Declared before map, so the reference is bound first; the rig is a local declared after the
    // page, so it and its connections go first.
    CorrectLocationController &page;
    MapController map;
};

// QCOMPARE and QVERIFY in this void helper return from the helper only; the caller carries on
// after a failure here, but the test is still marked failed.
void answerCorrectionDialog(TestApp &app, bool confirm)
{
    QCOMPARE(app.navigator.topPage(), u"ConfirmDialog"_s);
    auto *state = handleOf<ConfirmDialogState>(app.navigator);
    QVERIFY(state);
    QCOMPARE(state->title(), u"提示"_s);
    QCOMPARE(state->content(), u"确认要更新收货定位?"_s);
    // confirm posts the update, while cancel closes the dialog with nothing sent.
    confirm ? state->confirm() : state->cancel();
}

} // namespace

class TstCorrectLocation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void locationData_data();
    void locationData();
    void opensOnThePointThenTheMarker();
    void confirmWithoutMovingSendsTheGivenPoint();
    void failedUpdateKeepsPageAndPoint();
    void pinchEndsCentredOnTheChosenPoint();
};

void TstCorrectLocation::locationData_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("as given") << 39.909187 << 116.397451 << u"C"_s << u"39.909187,116.397451"_s;
    QTest::newRow("whole numbers keep .0") << 40.0 << 116.0 << u"C"_s << u"40.0,116.0"_s;
    // 0.1 + 0.2 is not exactly 0.3 as a double, and the shortest text that reads back to the same
    // value is 0.30000000000000004.
    QTest::newRow("negative, shortest round trip")
        << -33.8688 << 0.1 + 0.2 << u"C"_s << u"-33.8688,0.30000000000000004"_s;
    // Even under de_DE, whose decimal separator is a comma, the numbers keep dots, so the comma
    // between them is the only comma.
    QTest::newRow("a comma locale changes nothing")
        << 39.909187 << 116.0 << u"de_DE"_s << u"39.909187,116.0"_s;
}

void TstCorrectLocation::locationData()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    const QLocale before;
    QLocale::setDefault(QLocale(locale));
    const QString text = CorrectLocationController::locationData({latitude, longitude});
    // The default locale is restored before the compare, because a failing QCOMPARE returns at
    // once and would leave de_DE set for later rows.
    QLocale::setDefault(before);
    QCOMPARE(text, expected);
}

void TstCorrectLocation::opensOnThePointThenTheMarker()
{
    TestApp app;
    app.signIn(7, u"tok-7"_s);
    OpenedPage<CorrectLocationController> page(app, Page::CorrectLocation, correctionArguments());
    CorrectionMap rig(page.controller);
    QCOMPARE(page.controller.selectedLatLng(), correctionPoint);
    QCOMPARE(page.controller.orderId(), 1016);
    // No zoom is known before the map is handed over.
    QVERIFY(!page.controller.zoom());

    QElapsedTimer sinceReady;
    qint64 markerAt = -1;
    // Records the time of the first markersChanged that leaves a marker, measured from just before
    // ready().
    connect(page.controller.map(), &PageMap::markersChanged, &page.controller, [&] {
        if (markerAt < 0 && !page.controller.map()->markers().isEmpty())
            markerAt = sinceReady.elapsed();
    });
    sinceReady.start();
    QVERIFY(rig.ready());
    QCOMPARE(rig.map.renderFps(), 60);
    // After ready the camera has arrived at the given point at zoom 14.
    QCOMPARE(page.controller.zoom(), 14.0);
    QCOMPARE(rig.map.camera().target, correctionPoint);
    QCOMPARE(rig.map.camera().zoom, 14.0);
    // The camera's glide to the point moved no marker in before its time.
    QVERIFY(page.controller.map()->markers().isEmpty());

    QTRY_VERIFY(!page.controller.map()->markers().isEmpty());
    // The marker must appear 800 to 2000 ms after ready() began; on failure the message prints the
    // measured delay.
    QVERIFY2(markerAt >= 800 && markerAt < 2000, qPrintable(QString::number(markerAt)));
    QVERIFY(!page.controller.showMask());
    const MapMarker marker = page.controller.map()->markers().constFirst();
    QCOMPARE(page.controller.map()->markers().size(), 1);
    QCOMPARE(marker.position, correctionPoint);
    // The icon path must resolve to a real file, not just end in the expected name.
    QVERIFY(marker.iconPath.endsWith(u"assets/public/marker.png"_s));
    QVERIFY(QFileInfo::exists(marker.iconPath));
    // Anchor (0.5, 1.0) puts the bottom middle of the icon on the point.
    QCOMPARE(marker.anchorX, 0.5);
    QCOMPARE(marker.anchorY, 1.0);
    QVERIFY(marker.draggable);
    QVERIFY(!marker.infoWindowEnabled);

    // From then on the marker and the chosen point follow the centre.
    rig.map.beginGesture();
    CameraPosition moved = rig.map.camera();
    moved.target = {31.2311, 121.4749};
    // The marker follows the centre while the gesture runs; the chosen point is checked once the
    // gesture ends.
    rig.map.updateGesture(moved);
    QCOMPARE(page.controller.map()->markers().constFirst().position, moved.target);
    rig.map.endGesture();
    QCOMPARE(page.controller.selectedLatLng(), moved.target);
    QCOMPARE(page.controller.map()->markers().size(), 1);
}

void TstCorrectLocation::confirmWithoutMovingSendsTheGivenPoint()
{
    TestApp app;
    // The 200 ms delay keeps isUpdating true long enough to try another submit while the post is
    // in flight.
    app.api.on(QString::fromLatin1(CorrectLocationController::updatePath), ApiAnswer::ok().after(200));
    app.signIn(7, u"tok-7"_s);
    OpenedPage<CorrectLocationController> page(app, Page::CorrectLocation, correctionArguments());
    CorrectionMap rig(page.controller);
    QVERIFY(rig.ready());

    page.controller.submitLocation();
    page.controller.submitLocation(); // a second tap opens no second dialog
    // Two submits leave one dialog on the stack.
    QCOMPARE(app.navigator.pages().count(u"ConfirmDialog"_s), 1);
    answerCorrectionDialog(app, true);
    QVERIFY(page.controller.isUpdating());
    page.controller.submitLocation(); // nothing while the update is in flight
    QCOMPARE(app.navigator.topPage(), viewOf(Page::CorrectLocation));

    // A successful update pops the page with the result true and toasts 操作完成.
    QTRY_VERIFY(!app.navigator.contains(page.entry));
    QCOMPARE(page.results, QVariantList{true});
    QCOMPARE(app.toasts, QStringList{u"操作完成"_s});
    QCOMPARE(app.api.count(QString::fromLatin1(CorrectLocationController::updatePath)), 1);
    const RecordedRequest sent = app.api.last(QString::fromLatin1(CorrectLocationController::updatePath));
    // The form lists locationData then orderId; the unmoved point goes out with its digits as
    // given.
    QCOMPARE(sent.formItems, (QList<std::pair<QString, QString>>{
                                 {u"locationData"_s, u"31.230416,121.473701"_s}, {u"orderId"_s, u"1016"_s}}));
}

void TstCorrectLocation::failedUpdateKeepsPageAndPoint()
{
    TestApp app;
    const QString path = QString::fromLatin1(CorrectLocationController::updatePath);
    // The attempts meet these answers in order: the first gets a code-1 refusal, the second an
    // HTTP 502, and later ones succeed.
    app.api.once(path, ApiAnswer::code(1, u"订单不存在"_s));
    app.api.once(path, ApiAnswer::http(502));
    app.api.ok(path);
    app.signIn(7, u"tok-7"_s);
    OpenedPage<CorrectLocationController> page(app, Page::CorrectLocation, correctionArguments());
    CorrectionMap rig(page.controller);
    QVERIFY(rig.ready());
    // An unanimated move to zoom 15 sets the chosen point to the new target.
    rig.map.moveCamera({{31.2290, 121.4711}, 15, 0, 0}, false);
    const std::optional<LatLng> chosen = page.controller.selectedLatLng();
    QCOMPARE(chosen, (LatLng{31.2290, 121.4711}));

    for (int attempt = 1; attempt <= 2; ++attempt) {
        page.controller.submitLocation();
        answerCorrectionDialog(app, true);
        QTRY_VERIFY(!page.controller.isUpdating());
        QCOMPARE(app.api.count(path), attempt);
        QVERIFY(app.navigator.contains(page.entry));
        QCOMPARE(page.controller.selectedLatLng(), chosen);
    }
    // Only the code-1 message is checked by value, and neither failure produced the success toast.
    QCOMPARE(app.toasts.value(0), u"订单不存在"_s);
    QVERIFY(!app.toasts.contains(u"操作完成"_s));

    // Cancelling sends nothing; the third confirmation goes through with the same point.
    page.controller.submitLocation();
    // Answering the dialog with cancel must start no request.
    QVERIFY(app.startsNoRequest([&] { answerCorrectionDialog(app, false); }));
    page.controller.submitLocation();
    answerCorrectionDialog(app, true);
    QTRY_COMPARE(page.results, QVariantList{true});
    // 31.2290 is posted as 31.229, its shortest round-trip text.
    QCOMPARE(app.api.last(path).form.value(u"locationData"_s).toString(), u"31.229,121.4711"_s);
}

void TstCorrectLocation::pinchEndsCentredOnTheChosenPoint()
{
    TestApp app; // the view's services: requests would go to its fixture
    StackWindow stack(390, 700);
    // The view's requests and utilities go through the TestApp's client and utility objects.
    stack.context.setApiClient(&app.apiClient);
    stack.context.setCommonUtil(&app.commonUtil);
    stack.navigator.offAll(Page::Home);
    const int id = stack.navigator.to(Page::CorrectLocation, correctionArguments());
    auto *map = qobject_cast<MapView *>(stack.findIn(id, u"map"_s));
    QVERIFY(map);
    QTRY_VERIFY(map->isReady());
    // The view uses the same 14 to 24 zoom range and 60 fps as the headless rig.
    QCOMPARE(map->minZoom(), 14.0);
    QCOMPARE(map->maxZoom(), 24.0);
    QCOMPARE(map->renderFps(), 60);
    QCOMPARE(stack.findIn(id, u"topBarTitle"_s)->property("text").toString(), u"收货地址定位纠偏"_s);
    QQuickItem *hint = stack.findIn(id, u"dragHint"_s);
    QCOMPARE(hint->height(), 30.0);
    // The mask over the map must be hidden within 3 s of opening.
    QTRY_VERIFY_WITH_TIMEOUT(!stack.findIn(id, u"mapMask"_s)->isVisible(), 3000);
    QTRY_COMPARE(map->controller()->markers().size(), 1);
    QTRY_VERIFY(!map->controller()->isAnimating());
    QCOMPARE(map->camera().target, correctionPoint);

    // The marker's pin stands on the centre, under the strip and the button.
    const QImage shot = stack.window()->grabWindow();
    const qreal ratio = shot.devicePixelRatio();
    const QPointF centre = map->mapToScene({map->width() / 2, map->height() / 2});
    // The pixel 20 logical pixels above the map centre, scaled by the device pixel ratio, must
    // have the pin's colour, so the pin's body stands just above the centre.
    QCOMPARE(QColor(shot.pixel(((centre - QPointF(0, 20)) * ratio).toPoint())), QColor(0xFFF13603u));
    QQuickItem *confirm = stack.findIn(id, u"confirmLocation"_s);
    // The confirm button's bottom edge sits 60 pixels above the bottom of the map.
    QCOMPARE(map->mapFromItem(confirm, {0, confirm->height()}).y(), map->height() - 60);
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(u"correct_location.png"_s);
    QVERIFY(shot.save(file));
    qInfo() << "page grabbed to" << file;

    // Two fingers spread off the centre: the zoom grows about them, then the
    // camera comes back to the chosen point at the new zoom.
    QPointingDevice *touch = QTest::createTouchDevice();
    // The focus is 30% across and 35% down the map, away from the centre, so zooming about it also
    // shifts the camera target.
    const QPointF focus = map->mapToScene({map->width() * 0.3, map->height() * 0.35});
    const auto fingers = [&](double span) {
        return std::pair{(focus - QPointF(span / 2, 0)).toPoint(), (focus + QPointF(span / 2, 0)).toPoint()};
    };
    // The fingers start 60 pixels apart, and ten moves of 18 spread them to 240.
    std::pair<QPoint, QPoint> at = fingers(60);
    QTest::touchEvent(stack.window(), touch)
        .press(0, at.first, stack.window())
        .press(1, at.second, stack.window());
    for (int step = 1; step <= 10; ++step) {
        at = fingers(60 + 18 * step);
        QTest::touchEvent(stack.window(), touch)
            .move(0, at.first, stack.window())
            .move(1, at.second, stack.window());
    }
    QTest::touchEvent(stack.window(), touch)
        .release(0, at.first, stack.window())
        .release(1, at.second, stack.window());

    // The controller is looked up in the stack's container by its class name.
    auto *page =
        qobject_cast<CorrectLocationController *>(stack.container.find(u"CorrectLocationController"_s));
    QVERIFY(page);
    const CameraPosition camera = map->camera();
    QVERIFY2(camera.zoom > 14.5, qPrintable(QString::number(camera.zoom)));
    // The controller's zoom, the chosen point and the marker must all match the camera after the
    // pinch.
    QCOMPARE(page->zoom(), camera.zoom);
    QCOMPARE(page->selectedLatLng(), camera.target);
    QCOMPARE(map->controller()->markers().constFirst().position, camera.target);
    // The target moved during the pinch, so these equalities show the chosen point followed the
    // camera rather than keeping the opening point.
    QVERIFY(camera.target != correctionPoint); // the spread was off the centre
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstCorrectLocation)
#include "tst_correct_location.moc"
