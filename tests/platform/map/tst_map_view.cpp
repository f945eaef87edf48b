/*
 * Checks what the map view draws and reports by rendering it in a window and reading pixels back
 * from grabbed frames. Most tests build a MapWindow, wait for it to be ready, and place markers,
 * lines or a position source through its MapController. Screen points are turned into positions
 * with fromScreen, so each expected pixel is known. Each grab is then compared with sameColour
 * against the icon colour, the named line colours or MapView::defaultBackground. Each test builds
 * its own window, so the SafeArea insets are the only state shared across tests, and
 * scaleBarKeepsClearOfTheInsets sets them back to empty.
 */
#include "app/widgets/widget_test_host.h"
#include "platform/device/safe_area.h"
#include "platform/map/map_test_window.h"
#include "support/nmea_tracks.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace MapTest;

// What the map draws, under whichever scene graph the run uses (CTest runs it under each).
class TstMapView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readyOnceSizedAndDrawn();
    void markerAnchorSitsOnThePosition_data();
    void markerAnchorSitsOnThePosition();
    void tapReportsTheIdAndShowsTheTitle();
    void linesDrawn();
    void longPanDrawsAsAFreshMap();
    void ownLocationLayer();
    void scaleBarKeepsClearOfTheInsets();
    void drivenFromQml();
};

namespace {

// Line colours used by linesDrawn and longPanDrawsAsAFreshMap; linesDrawn checks drawn pixels
// against them with a tolerance of 8.
constexpr QRgb green = 0xFF00C853u;
constexpr QRgb blue = 0xFF2962FFu;
constexpr QRgb red = 0xFFFF0000u;

// Where the scale bar's grey is drawn.
QRect scaleBarBounds(const QImage &frame)
{
    // Starts as an empty rectangle; OR-ing in each matching 1×1 pixel grows it to the smallest
    // rectangle covering all of them, and it stays empty if no pixel matches.
    QRect bounds;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            if (sameColour(frame.pixel(x, y), 0xFF555555u, 8))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

// Fails the whole run early if a map cannot become ready or is not drawn by the scene graph that
// was asked for.
void TstMapView::initTestCase()
{
    MapWindow w;
    QVERIFY(w.waitReady());
    QVERIFY(w.drawnByTheSceneGraphAsked());
}

void TstMapView::readyOnceSizedAndDrawn()
{
    QQuickWindow window;
    window.resize(390, 600);
    // The item gets no size here, so the window shows and draws it at zero size before any ready
    // can come.
    auto *map = new MapView(window.contentItem());
    QSignalSpy ready(map, &MapView::ready);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    (void)window.grabWindow();
    QTest::qWait(50);          // a time under test: no ready within it
    QCOMPARE(ready.size(), 0); // no size yet

    // Only once the item has a size does ready arrive, carrying the same controller the view
    // exposes.
    map->setSize(QSizeF(390, 600));
    QVERIFY(ready.wait(5000));
    QCOMPARE(ready.first().at(0).value<MapController *>(), map->controller());
    QVERIFY(map->isReady());
    QCOMPARE(map->controller()->viewportSize(), QSizeF(390, 600));
    // The camera a new map starts with, before anything moves it.
    QCOMPARE(map->camera(), (CameraPosition{{39.909187, 116.397451}, 10, 0, 0}));

    // A later camera move and redraw must not emit ready again: the spy's count stays at one.
    map->controller()->moveCamera(CameraPosition{{40, 116}, 12, 0, 0}, false);
    (void)window.grabWindow();
    QTest::qWait(50); // a time under test: no ready within it
    QCOMPARE(ready.size(), 1);
}

void TstMapView::markerAnchorSitsOnThePosition_data()
{
    // Each row lists offsets from the position's pixel that must show the icon colour and offsets
    // that must show the background.
    QTest::addColumn<double>("anchorX");
    QTest::addColumn<double>("anchorY");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QList<QPoint>>("inside");
    QTest::addColumn<QList<QPoint>>("outside");
    // The icon is 20 by 30; points are pixels from the position's pixel.
    QTest::newRow("bottom centre") << 0.5 << 1.0 << 0.0 << QList<QPoint>{{-10, -30}, {9, -1}, {0, -15}}
                                   << QList<QPoint>{{0, 0}, {-11, -15}, {10, -15}, {0, -31}};
    // With the anchor at 0.5, 0.5, the 20 by 30 icon covers x from -10 to 9 and y from -15 to 14.
    // That puts (0, 0) inside it and (0, 15) just below it.
    QTest::newRow("centre") << 0.5 << 0.5 << 0.0 << QList<QPoint>{{-10, -15}, {9, 14}, {0, 0}}
                            << QList<QPoint>{{-11, 0}, {10, 0}, {0, -16}, {0, 15}};
    // With the anchor at 0, 0, the icon's top left pixel is the position itself, so the icon
    // covers 0..19 by 0..29.
    QTest::newRow("top left") << 0.0 << 0.0 << 0.0 << QList<QPoint>{{0, 0}, {19, 29}}
                              << QList<QPoint>{{-1, 0}, {0, -1}, {20, 0}, {0, 30}};
    // Turned clockwise about its bottom centre, the icon points right.
    QTest::newRow("bottom centre, turned 90")
        << 0.5 << 1.0 << 90.0 << QList<QPoint>{{15, 0}, {27, -7}, {2, 7}}
        << QList<QPoint>{{-3, 0}, {15, -13}, {15, 12}, {33, 0}};
}

void TstMapView::markerAnchorSitsOnThePosition()
{
    QFETCH(double, anchorX);
    QFETCH(double, anchorY);
    QFETCH(double, rotation);
    QFETCH(QList<QPoint>, inside);
    QFETCH(QList<QPoint>, outside);
    MapWindow w;
    QVERIFY(w.waitReady());
    const QPoint at(120, 200);
    MapMarker marker;
    marker.id = u"m"_s;
    // Taking the position from the chosen pixel keeps the expected offsets independent of the
    // projection and zoom.
    marker.position = w.controller()->fromScreen(at);
    marker.iconPng = solidIcon();
    marker.anchorX = anchorX;
    marker.anchorY = anchorY;
    marker.rotation = rotation;
    w.controller()->setMarkers({marker});

    const QImage frame = w.grab();
    for (const QPoint &p : inside) {
        // Any offset that leaves the frame fails the comparison rather than passing silently.
        const QRgb c = frame.pixel(at + p);
        QVERIFY2(sameColour(c, iconColour),
                 qPrintable(u"inside at %1,%2: "_s.arg(p.x()).arg(p.y()) + hex(c)));
    }
    for (const QPoint &p : outside) {
        const QRgb c = frame.pixel(at + p);
        QVERIFY2(sameColour(c, MapView::defaultBackground),
                 qPrintable(u"outside at %1,%2: "_s.arg(p.x()).arg(p.y()) + hex(c)));
    }
}

void TstMapView::tapReportsTheIdAndShowsTheTitle()
{
    MapWindow w;
    QVERIFY(w.waitReady());
    const QPoint at(195, 300);
    const QPoint other(80, 450);
    MapMarker station;
    station.id = u"station"_s;
    station.position = w.controller()->fromScreen(at);
    station.iconPng = solidIcon();
    station.title = u"幸福小区站"_s;
    // The copy keeps the station's icon and title, so the only differences are the id, the place
    // and the disabled info window.
    MapMarker silent = station;
    silent.id = u"silent"_s;
    silent.position = w.controller()->fromScreen(other);
    silent.infoWindowEnabled = false;
    w.controller()->setMarkers({station, silent});
    QSignalSpy tapped(w.map, &MapView::markerTapped);
    const QPoint windowSpot = at - QPoint(0, 44); // inside the window, under its text

    // Before any tap the spot is background, so the white checked later can only come from the
    // info window.
    QVERIFY(sameColour(w.grab().pixel(windowSpot), MapView::defaultBackground));
    // The tap goes 15 pixels above the position, onto the drawn icon rather than its anchor pixel.
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, at - QPoint(0, 15));
    QCOMPARE(tapped.size(), 1);
    QCOMPARE(tapped.last().at(0).toString(), u"station"_s);
    QCOMPARE(w.controller()->infoWindowMarkerId(), u"station"_s);
    QVERIFY(sameColour(w.grab().pixel(windowSpot), 0xFFFFFFFFu));

    // A marker whose window is off reports its tap and shows none.
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, other - QPoint(0, 15));
    QCOMPARE(tapped.size(), 2);
    QCOMPARE(tapped.last().at(0).toString(), u"silent"_s);
    // Tapping the silent marker also closes the station's open window.
    QVERIFY(w.controller()->infoWindowMarkerId().isEmpty());
    QVERIFY(sameColour(w.grab().pixel(windowSpot), MapView::defaultBackground));

    // A tap on the map closes the window and reports no marker.
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, at - QPoint(0, 15));
    // The station's window is opened again so the next tap has a window to close.
    QCOMPARE(w.controller()->infoWindowMarkerId(), u"station"_s);
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    // Still three: the station tap just above was the third, and the tap on empty map emits
    // nothing.
    QCOMPARE(tapped.size(), 3);
    QVERIFY(w.controller()->infoWindowMarkerId().isEmpty());

    // The window goes with its marker.
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, at - QPoint(0, 15));
    // Replacing the markers with a list that lacks the station closes its window.
    w.controller()->setMarkers({silent});
    QVERIFY(w.controller()->infoWindowMarkerId().isEmpty());
}

void TstMapView::linesDrawn()
{
    MapWindow w;
    QVERIFY(w.waitReady());
    MapController *map = w.controller();
    QTemporaryDir dir;
    // Green above blue: along the line, blue comes first in each repeat and green ahead of it.
    QImage texture(10, 20, QImage::Format_ARGB32);
    texture.fill(QColor(green));
    QPainter(&texture).fillRect(0, 10, 10, 10, QColor(blue));
    const QString texturePath = dir.filePath(u"texture.png"_s);
    QVERIFY(texture.save(texturePath));

    MapPolyline textured;
    textured.id = u"route"_s;
    textured.points = {map->fromScreen(QPointF(40, 100)), map->fromScreen(QPointF(350, 100))};
    textured.width = 10;
    textured.geodesic = true;
    textured.texturePath = texturePath;
    MapPolyline dotted;
    dotted.id = u"ahead"_s;
    dotted.points = {map->fromScreen(QPointF(40, 200)), map->fromScreen(QPointF(350, 200))};
    dotted.width = 8;
    dotted.color = QColor(red);
    dotted.dotted = true;
    MapPolyline solid;
    solid.id = u"far"_s;
    // The first point lies far off the left edge, so only the clipped part from x 0 to 200 can be
    // drawn.
    solid.points = {map->fromScreen(QPointF(-50000, 300)), map->fromScreen(QPointF(200, 300))};
    solid.width = 6;
    solid.color = QColor(blue);
    MapPolyline single;
    single.id = u"one point"_s;
    // A one-point line and a line with no points are both accepted and both counted, though
    // neither draws anything.
    single.points = {map->fromScreen(QPointF(195, 400))};
    single.width = 20;
    single.color = QColor(red);
    MapPolyline empty;
    empty.id = u"no points"_s;
    map->setPolylines({textured, dotted, solid, single, empty});
    QCOMPARE(map->polylines().size(), 5);

    const QImage frame = w.grab();
    const auto at = [&frame](double x, double y) { return frame.pixel(QPoint(int(x), int(y))); };
    const QRgb ground = MapView::defaultBackground;
    // Each texture repeat takes 20 pixels along the line from x 40: blue sits 5 pixels in, green
    // 15. For example k = 3 checks blue at 105 and green at 115. Fourteen repeats reach x 320,
    // within the line's end at 350.
    for (int k = 0; k < 14; ++k) {
        const double along = 20.0 * k;
        QVERIFY2(sameColour(at(40 + along + 5, 100), blue, 8),
                 qPrintable(u"blue %1: "_s.arg(k) + hex(at(45 + along, 100))));
        QVERIFY2(sameColour(at(40 + along + 15, 100), green, 8),
                 qPrintable(u"green %1: "_s.arg(k) + hex(at(55 + along, 100))));
    }
    // The textured line is 10 wide, so 8 pixels off its centre must be background.
    QVERIFY(sameColour(at(195, 100 - 8), ground));
    QVERIFY(sameColour(at(195, 100 + 8), ground));

    // Dots repeat every 16 pixels with a gap 8 pixels after each one. For example k = 2 expects
    // red at x 72 and background at x 80.
    for (int k = 1; k < 18; ++k) {
        QVERIFY2(sameColour(at(40 + 16 * k, 200), red, 8),
                 qPrintable(u"dot %1: "_s.arg(k) + hex(at(40 + 16 * k, 200))));
        QVERIFY2(sameColour(at(40 + 16 * k + 8, 200), ground), qPrintable(u"gap %1"_s.arg(k)));
    }

    QVERIFY(sameColour(at(100, 300), blue, 8)); // the part of a far line inside the view
    // Past the far line's end at x 200, nothing is drawn.
    QVERIFY(sameColour(at(210, 300), ground));
    QVERIFY(sameColour(at(195, 400), ground)); // nothing for one point

    // Long geodesic lines bow towards the pole.
    const QList<LatLng> arc = MapLineLayer::greatCircle({40, 0}, {40, 90});
    QVERIFY(arc.size() > 100);
    QVERIFY(arc[arc.size() / 2].latitude > 48);
    QCOMPARE(arc.first(), (LatLng{40, 0}));
    QCOMPARE(arc.last(), (LatLng{40, 90}));
}

// A finger that pans the map far, past what was drawn about the view again
// and again: each frame shows what a map opened at that place shows, nothing
// kept from an earlier picture where it no longer belongs.
void TstMapView::longPanDrawsAsAFreshMap()
{
    // The same camera, grid of markers and route are put on both the panned map and each fresh
    // one, so their frames can be compared pixel by pixel.
    const auto dress = [](MapController *map) {
        map->moveCamera(CameraPosition{{39.99, 116.47}, 15, 0, 0}, false);
        QList<MapMarker> markers;
        for (int row = 0; row < 12; ++row) {
            for (int column = 0; column < 12; ++column) {
                MapMarker marker;
                marker.id = u"m%1-%2"_s.arg(row).arg(column);
                marker.position = {39.97 + row * 0.004, 116.44 + column * 0.005};
                // Each marker's icon size differs with its row and column, so stale pieces left
                // from an earlier frame would show.
                marker.iconPng = solidIcon({12 + column, 12 + row});
                markers.append(marker);
            }
        }
        map->setMarkers(markers);
        MapPolyline line;
        line.id = u"route"_s;
        line.points = {{39.97, 116.44}, {40.01, 116.50}, {39.98, 116.50}};
        line.width = 6;
        line.color = QColor(blue);
        map->setPolylines({line});
    };
    MapWindow panned;
    QVERIFY(panned.waitReady());
    dress(panned.controller());
    (void)panned.grab();

    MapController *map = panned.controller();
    const QPointF middle = panned.centre();
    // The position under the middle is held under the finger. cameraShowing computes the camera
    // that puts it there, which makes each step a pan.
    const LatLng held = map->fromScreen(middle);
    map->beginGesture();
    for (int step = 1; step <= 60; ++step) {
        // Down and to the right, then back up: several times the view.
        const QPointF finger = middle + QPointF(step * 23.0, (step <= 40 ? step : 80 - step) * 31.0);
        map->updateGesture(map->cameraShowing(held, finger, 15, 0, 0));
        // Most steps only grab to drive drawing; steps 15, 30, 45 and 60 are checked against a
        // freshly opened map.
        if (step % 15 != 0 && step != 60)
            (void)panned.grab();
        else {
            const QImage frame = panned.grab();
            MapWindow fresh;
            QVERIFY(fresh.waitReady());
            dress(fresh.controller());
            fresh.controller()->moveCamera(map->camera(), false);
            const QImage expected = fresh.grab();
            QCOMPARE(frame.size(), expected.size());
            int differing = 0;
            for (int y = 0; y < frame.height(); ++y) {
                for (int x = 0; x < frame.width(); ++x)
                    differing += sameColour(frame.pixel(x, y), expected.pixel(x, y), 24) ? 0 : 1;
            }
            // A whole point's rounding on the markers' edges at most.
            QVERIFY2(differing < frame.width() * frame.height() / 200,
                     qPrintable(u"step %1: %2 pixels differ"_s.arg(step).arg(differing)));
        }
    }
    map->endGesture();
}

void TstMapView::ownLocationLayer()
{
    MapWindow w;
    QVERIFY(w.waitReady());
    // Both fixes of the track sit at the camera's target, 30 m then 20 m wide.
    QCOMPARE(w.map->camera().target, (LatLng{39.909187, 116.397451}));
    // Both fixes arrive while the location layer is off, so they must neither reach the map nor
    // draw a dot.
    PositionSource source(NmeaTracks::replay(u"accuracy"_s, 0, 5));
    w.map->setPositionSource(&source);
    QSignalSpy located(w.map, &MapView::myLocationChanged);
    const QPoint middle = w.centre().toPoint();

    QSignalSpy fed(&source, &PositionSource::positionUpdated);
    source.start();
    QTRY_COMPARE(fed.size(), 2);
    QVERIFY(located.isEmpty()); // the layer is off
    QVERIFY(sameColour(w.grab().pixel(middle), MapView::defaultBackground));
    source.stop();

    // After the stop, enabling the layer still brings both fixes, so the layer starts the source
    // itself.
    w.map->setMyLocationEnabled(true);
    QTRY_COMPARE(located.size(), 2);
    QCOMPARE(located.first().at(0).value<MapLocation>().accuracy, 30.0);
    QCOMPARE(located.last().at(0).value<MapLocation>().accuracy, 20.0);
    QVERIFY(sameColour(w.grab().pixel(middle), 0xFF3A7AFEu));

    // A source whose fixes stop: the dot goes with the position.
    PositionSource stalling(NmeaTracks::replay(u"accuracy"_s, 100));
    QSignalSpy lost(w.map, &MapView::myLocationLost);
    w.map->setPositionSource(&stalling);
    // Setting a new source stops the one it replaces.
    QVERIFY(!source.isActive());
    QTRY_COMPARE(located.size(), 3);
    QTRY_COMPARE(lost.size(), 2); // the first source's position, then this one's
    QVERIFY(sameColour(w.grab().pixel(middle), MapView::defaultBackground));

    // Turning the layer off stops the source it was using.
    w.map->setMyLocationEnabled(false);
    QVERIFY(!stalling.isActive());
}

void TstMapView::scaleBarKeepsClearOfTheInsets()
{
    MapWindow w;
    QVERIFY(w.waitReady());
    // Without insets the scale bar reaches into the bottom 34 pixels, the area an inset of 34
    // would cover.
    const QRect plain = scaleBarBounds(w.grab());
    QVERIFY(!plain.isEmpty());
    QVERIFY(plain.bottom() > 600 - 34);

    // A map reaching under the home indicator (and, turned, the notch) keeps its scale bar above and beside
    // them.
    SafeArea::instance()->setInsets(QMarginsF(47, 0, 0, 34));
    const QRect clear = scaleBarBounds(w.grab());
    // The insets are reset before the checks, so a failing comparison cannot leave them set for
    // later tests.
    SafeArea::instance()->setInsets({});
    QCOMPARE(clear.size(), plain.size());
    // The bar keeps its size and moves exactly by the insets: 47 to the right and 34 up.
    QCOMPARE(clear.topLeft(), plain.topLeft() + QPoint(47, -34));
}

void TstMapView::drivenFromQml()
{
    WidgetTestHost host;
    // The QML sets properties and models directly, and moves the camera from its ready handler.
    QVERIFY(host.load(R"(
Item {
    width: 390; height: 600
    MapView {
        objectName: "map"
        anchors.fill: parent
        minZoom: 6
        maxZoom: 24
        rotateGesturesEnabled: false
        renderFps: 60
        markers: [{ id: "a", latitude: 39.9, longitude: 116.4, title: "甲", anchorY: 0.5 }]
        polylines: ({ route: { points: [{ latitude: 39.9, longitude: 116.3 }, { latitude: 39.95, longitude: 116.4 }],
                               width: 7, color: "#FFFF9800", dotted: true } })
        onReady: (controller) => controller.moveCameraTo(39.9, 116.4, 14, 0, 0, false, 1)
    }
})",
                      {390, 600}));
    auto *map = host.find<MapView>(u"map"_s);
    QVERIFY(map);
    QTRY_VERIFY(map->isReady());
    // This camera is the one from onReady, which shows that the handler received a working
    // controller.
    QCOMPARE(map->camera(), (CameraPosition{{39.9, 116.4}, 14, 0, 0}));
    QCOMPARE(map->minZoom(), 6.0);
    QVERIFY(!map->rotateGesturesEnabled());
    QCOMPARE(map->renderFps(), 60);
    const QList<MapMarker> markers = map->controller()->markers();
    QCOMPARE(markers.size(), 1);
    QCOMPARE(markers[0].title, u"甲"_s);
    QCOMPARE(markers[0].anchorY, 0.5);
    // A marker's latitude and longitude fields become its position.
    QCOMPARE(markers[0].position, (LatLng{39.9, 116.4}));
    const QList<MapPolyline> lines = map->controller()->polylines();
    QCOMPARE(lines.size(), 1);
    // The key in the polylines object becomes the line's id.
    QCOMPARE(lines[0].id, u"route"_s);
    QCOMPARE(lines[0].points.size(), 2);
    QCOMPARE(lines[0].color, QColor::fromRgba(0xFFFF9800u));
    QVERIFY(lines[0].dotted);
    // Any warning from loading the QML fails the test and is printed.
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}
STATION_TEST_MAIN(TstMapView)
#include "tst_map_view.moc"
