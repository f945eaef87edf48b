/*
 * Tests OrderLocationMapController: which markers and which single polyline it draws from its
 * location arguments, where it points the camera, when it lifts the mask over the map, and how the
 * page renders on screen. The arguments arrive in different shapes: a plain map with lat and lng,
 * a shared_ptr<Location> and a Location value. The controller draws nothing until onMapCreated
 * hands it a MapController; the markers and the line are then present and the camera starts
 * animating. The page test samples pixels of a window grab at projected coordinates and saves the
 * grab beside the executable.
 */
#include "app/data/models/location.h"
#include "app/modules/order_location_map/controllers/order_location_map_controller.h"
#include "app/navigation/page.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_view.h"
#include "support/stack_pages.h"
#include "support/stack_window.h"
#include "support/test_base.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Three fixed points: the order's location, the finished location and the final delivery point.
const LatLng mapOrderPoint{39.97702, 116.4128};
const LatLng mapFinishedPoint{39.9790, 116.4150};
const LatLng mapFinalPoint{39.9772, 116.4121};

// Only lat and lng are set; a map missing either one counts as no point, as the last data row
// shows.
QVariantMap mapPointArgument(const LatLng &p)
{
    return {{u"lat"_s, p.latitude}, {u"lng"_s, p.longitude}};
}

// The arguments as the order detail may hand them over: plain maps and records.
QVariantMap mapArguments(bool location, bool finished, bool final)
{
    QVariantMap args;
    if (location)
        args.insert(u"location"_s, mapPointArgument(mapOrderPoint));
    // finishedLocation is wrapped as a shared_ptr<Location>, finalLocation as a Location value and
    // location as a plain map, so every shape the page may receive is covered.
    if (finished) {
        Location shared{mapFinishedPoint.latitude, mapFinishedPoint.longitude};
        args.insert(u"finishedLocation"_s, QVariant::fromValue(std::make_shared<Location>(shared)));
    }
    if (final)
        args.insert(u"finalLocation"_s,
                    QVariant::fromValue(Location{mapFinalPoint.latitude, mapFinalPoint.longitude}));
    return args;
}

bool waitForMapCamera(MapController &map)
{
    // Gives the camera up to 3000 ms to stop animating; returns false if it does not.
    return QTest::qWaitFor([&map] { return !map.isAnimating(); }, 3000);
}

} // namespace

class TstOrderLocationMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void drawsTheOrderOnce_data();
    void drawsTheOrderOnce();
    void maskLiftsHalfASecondAfterReady();
    void pageDrawsMarkersAndLineToPng();
};

void TstOrderLocationMap::drawsTheOrderOnce_data()
{
    // icons are path suffixes in marker order, anchorsY the markers' vertical anchors, line the
    // polyline's points, and target where the camera should end up.
    QTest::addColumn<QVariantMap>("args");
    QTest::addColumn<QStringList>("icons");
    QTest::addColumn<QList<double>>("anchorsY");
    QTest::addColumn<QList<LatLng>>("line");
    QTest::addColumn<LatLng>("target");

    const QString finished = u"assets/public/finished_marker.png"_s;
    const QString location = u"assets/public/location_icon.png"_s;
    const QString delivery = u"assets/images/delivery_icon_lage.png"_s;
    // A finished point takes the place of the order's location. It gets its own icon with anchor
    // 1.0 instead of 0.5, and it starts the line.
    QTest::newRow("finished wins over location")
        << mapArguments(true, true, true) << QStringList{finished, delivery} << QList<double>{1.0, 1.0}
        << QList<LatLng>{mapFinishedPoint, mapFinalPoint} << mapFinalPoint;
    QTest::newRow("not finished: from the order's location")
        << mapArguments(true, false, true) << QStringList{location, delivery} << QList<double>{0.5, 1.0}
        << QList<LatLng>{mapOrderPoint, mapFinalPoint} << mapFinalPoint;
    // Without a delivery point the camera goes to MapController::defaultTarget and the line keeps
    // a single point.
    QTest::newRow("no delivery point: default centre")
        << mapArguments(true, false, false) << QStringList{location} << QList<double>{0.5}
        << QList<LatLng>{mapOrderPoint} << MapController::defaultTarget;
    QTest::newRow("only the delivery point")
        << mapArguments(false, false, true) << QStringList{delivery} << QList<double>{1.0}
        << QList<LatLng>{mapFinalPoint} << mapFinalPoint;
    QTest::newRow("nothing at all") << QVariantMap() << QStringList() << QList<double>() << QList<LatLng>()
                                    << MapController::defaultTarget;
    // A lat without a lng drops the whole location, so only the delivery marker and a one-point
    // line remain.
    QTest::newRow("a point missing a coordinate is no point")
        << QVariantMap{{u"location"_s, QVariantMap{{u"lat"_s, 39.9}}},
                       {u"finalLocation"_s, mapPointArgument(mapFinalPoint)}}
        << QStringList{delivery} << QList<double>{1.0} << QList<LatLng>{mapFinalPoint} << mapFinalPoint;
}

void TstOrderLocationMap::drawsTheOrderOnce()
{
    QFETCH(QVariantMap, args);
    QFETCH(QStringList, icons);
    QFETCH(QList<double>, anchorsY);
    QFETCH(QList<LatLng>, line);
    QFETCH(LatLng, target);

    OrderLocationMapController page;
    page.start(args);
    MapController map;
    // A viewport and the controller's zoom limits are set before the map is attached.
    map.setViewportSize({390, 600});
    map.setMinZoom(OrderLocationMapController::minZoom);
    map.setMaxZoom(OrderLocationMapController::maxZoom);
    QVERIFY(page.map()->markers().isEmpty());
    QVERIFY(page.map()->polylines().isEmpty());

    // The spy is attached before onMapCreated so the single camera move that follows is counted.
    QSignalSpy ends(&map, &MapController::cameraMoveEnded);
    page.onMapCreated(&map);
    QCOMPARE(page.mapController(), &map);

    QStringList shownIcons;
    QList<double> shownAnchors;
    for (const MapMarker &marker : page.map()->markers()) {
        shownIcons << marker.iconPath;
        shownAnchors << marker.anchorY;
        // Every marker is centred horizontally and has no title.
        QCOMPARE(marker.anchorX, 0.5);
        QVERIFY(marker.title.isEmpty());
    }
    QCOMPARE(shownIcons.size(), icons.size());
    for (int i = 0; i < icons.size(); ++i)
        QVERIFY2(shownIcons.at(i).endsWith(icons.at(i)), qPrintable(shownIcons.at(i)));
    QCOMPARE(shownAnchors, anchorsY);

    // One line, whatever it holds (fewer than two points draws nothing).
    QCOMPARE(page.map()->polylines().size(), 1);
    const MapPolyline drawn = page.map()->polylines().first();
    QCOMPARE(drawn.points, line);
    QCOMPARE(drawn.width, 7.0);
    QVERIFY(drawn.geodesic);
    QCOMPARE(drawn.color, QColor(0xFF0855F2u));
    QVERIFY(drawn.texturePath.endsWith(u"assets/public/texture.png"_s));
    // The texture path must point to a file that exists on disk.
    QVERIFY(QFileInfo::exists(drawn.texturePath));

    // The camera glides to the delivery point (or the default centre) at zoom 18.
    QVERIFY(map.isAnimating());
    QVERIFY(waitForMapCamera(map));
    QCOMPARE(ends.size(), 1);
    QCOMPARE(map.camera().target, target);
    QCOMPARE(map.camera().zoom, 18.0);
    QCOMPARE(map.camera().bearing, 0.0);
    QCOMPARE(map.camera().tilt, 0.0);
}

void TstOrderLocationMap::maskLiftsHalfASecondAfterReady()
{
    OrderLocationMapController page;
    page.start(mapArguments(true, false, true));
    MapController map;
    // 600 ms is longer than the mask's 500 ms delay, so the mask still being up shows the delay
    // has not started before the map is ready.
    QTest::qWait(600);        // a time under test: without the map's readiness the mask stays
    QVERIFY(page.showMask()); // only the map's readiness starts the wait

    QElapsedTimer sinceReady;
    qint64 liftedAt = -1;
    connect(&page, &OrderLocationMapController::showMaskChanged, &page,
            [&] { liftedAt = sinceReady.elapsed(); });
    sinceReady.start();
    page.onMapCreated(&map);
    // Still masked 400 ms after readiness; the lift must come between 500 and 1500 ms, allowing
    // for timer slack.
    QTest::qWait(400); // a time under test: the mask stays this long after the map is ready
    QVERIFY(page.showMask());
    QTRY_VERIFY(!page.showMask());
    QVERIFY2(liftedAt >= 500 && liftedAt < 1500, qPrintable(QString::number(liftedAt)));
}

void TstOrderLocationMap::pageDrawsMarkersAndLineToPng()
{
    StackWindow stack;
    stack.navigator.offAll(Page::Home);
    const int id = stack.navigator.to(Page::OrderLocationMap, mapArguments(true, false, true));
    QCOMPARE(stack.navigator.topPage(), viewOf(Page::OrderLocationMap));
    QTRY_VERIFY(stack.findIn(id, u"topBarTitle"_s));
    QCOMPARE(stack.findIn(id, u"topBarTitle"_s)->property("text").toString(), u"位置详情"_s);

    // qobject_cast gives null if the item is not a MapView, which the next QVERIFY catches.
    auto *map = qobject_cast<MapView *>(stack.findIn(id, u"map"_s));
    QQuickItem *mask = stack.findIn(id, u"mapMask"_s);
    QVERIFY(map && mask);
    QTRY_VERIFY(map->isReady());
    QVERIFY(mask->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!mask->isVisible(), 3000);
    // The page itself sets zoom limits of 6 to 24, turns off the my-location layer and keeps
    // rotate and tilt gestures on.
    QCOMPARE(map->minZoom(), 6.0);
    QCOMPARE(map->maxZoom(), 24.0);
    QVERIFY(!map->isMyLocationEnabled());
    QVERIFY(map->rotateGesturesEnabled() && map->tiltGesturesEnabled());
    QTRY_VERIFY(!map->controller()->isAnimating());
    QCOMPARE(map->camera().target, mapFinalPoint);
    QCOMPARE(map->controller()->markers().size(), 2);
    QCOMPARE(map->controller()->polylines().size(), 1);

    const QImage shot = stack.window()->grabWindow();
    // The grab is in device pixels, so scene points are scaled by this ratio before sampling.
    const qreal ratio = shot.devicePixelRatio();
    const auto colourAt = [&](const LatLng &where, QPointF offset) {
        // toScreen gives the point in the map item's coordinates; the offset is added before the
        // point is mapped into the scene.
        const QPointF scene = map->mapToScene(map->controller()->toScreen(where) + offset);
        return QColor(shot.pixel((scene * ratio).toPoint()));
    };
    // The delivery pin stands on its point; the order's dot is centred on its own.
    QCOMPARE(colourAt(mapFinalPoint, {0, -20}), QColor(0xFFFF7A1Au));
    QCOMPARE(colourAt(mapOrderPoint, {0, 0}), QColor(0xFF0855F2u));
    // Between them the textured line covers the plain background.
    const LatLng middle{(mapOrderPoint.latitude + mapFinalPoint.latitude) / 2,
                        (mapOrderPoint.longitude + mapFinalPoint.longitude) / 2};
    QVERIFY(colourAt(middle, {0, 0}) != QColor(MapView::defaultBackground));
    // Saved beside the executable, not in the current directory.
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(u"order_location_map.png"_s);
    QVERIFY(shot.save(file));
    qInfo() << "page grabbed to" << file;

    // The back arrow closes it without a result.
    stack.tap(stack.findIn(id, u"topBarLeading"_s));
    QTRY_COMPARE(stack.navigator.pages(), stackOf({Page::Home}));
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstOrderLocationMap)
#include "tst_order_location_map.moc"
