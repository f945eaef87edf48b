/*
 * Tests the vehicle location map controller directly and then through its view. Each test calls
 * start with the page arguments before onMapCreated. With a location, the camera goes to it at
 * zoom 18 under one fixed marker; without one, it goes to MapController::defaultTarget with no
 * marker. With "canModify", each camera move leaves a single draggable marker at the new camera
 * target.
 */
#include "app/modules/vehicle_location_map/controllers/vehicle_location_map_controller.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_view.h"
#include "support/stack_window.h"
#include "support/test_base.h"

#include <QDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Used both as the location argument and as the expected marker and camera position.
const LatLng place{39.95, 116.35};

QVariantMap locationArgument()
{
    return {{u"lat"_s, place.latitude}, {u"lng"_s, place.longitude}};
}

} // namespace

class TstVehicleLocationMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cameraAndMarker_data();
    void cameraAndMarker();
    void canModifyKeepsOneMarkerAtTheCentre();
    void viewDrawsThePage();
};

// markers is the expected marker count and target the expected camera target.
void TstVehicleLocationMap::cameraAndMarker_data()
{
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<int>("markers");
    QTest::addColumn<LatLng>("target");
    QTest::newRow("a location") << QVariantMap{{u"location"_s, locationArgument()}} << 1 << place;
    QTest::newRow("no location") << QVariantMap() << 0 << MapController::defaultTarget;
}

void TstVehicleLocationMap::cameraAndMarker()
{
    QFETCH(QVariantMap, arguments);
    QFETCH(int, markers);
    QFETCH(LatLng, target);

    MapController map;
    VehicleLocationMapController controller;
    controller.start(arguments);
    controller.onMapCreated(&map);
    QCOMPARE(controller.map()->markers().size(), markers);
    if (markers) {
        QCOMPARE(controller.map()->markers().first().position, place);
        QVERIFY(!controller.map()->markers().first().draggable);
        QVERIFY(controller.map()->markers().first().title.isEmpty());
    }
    // The zoom comes from an animation, hence the QTRY.
    QTRY_COMPARE(map.camera().zoom, 18.0);
    QCOMPARE(map.camera().target, target);
    QTRY_VERIFY(!controller.showMask());
    // Without "canModify" a moved map leaves the marker where it is.
    controller.onCameraMoved({{39.9, 116.3}, 18, 0, 0});
    QCOMPARE(controller.map()->markers().size(), markers);
    if (markers)
        QCOMPARE(controller.map()->markers().first().position, place);
}

void TstVehicleLocationMap::canModifyKeepsOneMarkerAtTheCentre()
{
    MapController map;
    VehicleLocationMapController controller;
    controller.start({{u"location"_s, locationArgument()}, {u"canModify"_s, true}});
    controller.onMapCreated(&map);
    // Two moves in turn: the marker follows each one and the count stays 1, so a move replaces the
    // marker instead of adding one.
    for (const LatLng at : {LatLng{39.9, 116.3}, LatLng{39.91, 116.31}}) {
        controller.onCameraMoved({at, 17, 0, 0});
        QCOMPARE(controller.map()->markers().size(), 1);
        QCOMPARE(controller.map()->markers().first().position, at);
        QVERIFY(controller.map()->markers().first().draggable);
    }
}

// Draws the real page with "canModify" in a 390 × 700 window and checks its zoom range and
// rotation. After the mask hides and the animation stops, the single marker must sit at the camera
// target. The window is then grabbed next to the test binary.
void TstVehicleLocationMap::viewDrawsThePage()
{
    StackWindow stack(390, 700);
    stack.navigator.offAll(::Page::Home);
    const int id = stack.navigator.to(::Page::VehicleLocationMap,
                                      {{u"location"_s, locationArgument()}, {u"canModify"_s, true}});
    auto *map = qobject_cast<MapView *>(stack.findIn(id, u"map"_s));
    QVERIFY(map);
    QTRY_VERIFY(map->isReady());
    QCOMPARE(map->minZoom(), 6.0);
    QCOMPARE(map->maxZoom(), 24.0);
    QVERIFY(map->rotateGesturesEnabled());
    QCOMPARE(stack.findIn(id, u"topBarTitle"_s)->property("text").toString(), u"车辆位置详情"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!stack.findIn(id, u"mapMask"_s)->isVisible(), 3000);
    QTRY_VERIFY(!map->controller()->isAnimating());
    QTRY_COMPARE(map->controller()->markers().size(), 1);
    QCOMPARE(map->controller()->markers().first().position, map->camera().target);
    const QImage shot = stack.window()->grabWindow();
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(u"vehicle_location_map.png"_s);
    QVERIFY(shot.save(file));
    qInfo() << "page grabbed to" << file;
    STACK_WINDOW_VERIFY_NO_WARNINGS(stack);
}

STATION_TEST_MAIN(TstVehicleLocationMap)
#include "tst_vehicle_location_map.moc"
