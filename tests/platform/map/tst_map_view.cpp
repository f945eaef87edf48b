#include "app/widgets/widget_test_host.h"
#include "platform/map/map_view.h"
#include "support/fed_position_source.h"
#include "support/test_base.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>
#include <QPointingDevice>
#include <QQuickWindow>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtMath>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

class TstMapView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readyOnceSizedAndDrawn();
    void dragMovesTheTargetByTheDistance_data();
    void dragMovesTheTargetByTheDistance();
    void wheelStopsAtTheLimits_data();
    void wheelStopsAtTheLimits();
    void pinchStopsAtTheLimits_data();
    void pinchStopsAtTheLimits();
    void rotateAndTiltFollowTheirSwitches_data();
    void rotateAndTiltFollowTheirSwitches();
    void markerAnchorSitsOnThePosition_data();
    void markerAnchorSitsOnThePosition();
    void tapReportsTheIdAndShowsTheTitle();
    void heldMarkerIsDragged();
    void linesDrawn();
    void ownLocationLayer();
    void drivenFromQml();

private:
    QPointingDevice *m_touch = nullptr;
};

namespace {

constexpr QRgb iconColour = 0xFFE91E63u;
constexpr QRgb green = 0xFF00C853u;
constexpr QRgb blue = 0xFF2962FFu;
constexpr QRgb red = 0xFFFF0000u;

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray solidIcon(QSize size = {20, 30})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(iconColour));
    return png(image);
}

bool sameColour(QRgb a, QRgb b, int tolerance = 3)
{
    return qAbs(qRed(a) - qRed(b)) <= tolerance && qAbs(qGreen(a) - qGreen(b)) <= tolerance &&
           qAbs(qBlue(a) - qBlue(b)) <= tolerance;
}

QString hex(QRgb c)
{
    return QString::number(c, 16);
}

// A map filling a phone-sized offscreen window.
struct MapWindow
{
    explicit MapWindow(QSize size = {390, 600})
    {
        window.resize(size);
        map = new MapView(window.contentItem());
        map->setSize(size);
        window.show();
    }

    bool waitReady()
    {
        if (map->isReady())
            return true;
        QSignalSpy ready(map, &MapView::ready);
        return ready.wait(5000);
    }

    // The next frame, whatever the frame rate allows.
    QImage grab()
    {
        map->update();
        return window.grabWindow();
    }

    [[nodiscard]] MapController *controller() const { return map->controller(); }
    [[nodiscard]] QPointF centre() const { return {map->width() / 2, map->height() / 2}; }

    QQuickWindow window;
    MapView *map = nullptr;
};

void mouseDrag(QWindow *window, QPoint from, QPoint to, int steps = 5)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + (to - from) * i / steps);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
}

void wheel(QWindow *window, QPointF at, int notches)
{
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
}

// Two fingers from (a0, b0) to (a1, b1) through `path`, which gives both at a fraction of the way.
template<typename Path> void twoFingers(QWindow *window, QPointingDevice *device, Path path, int steps = 12)
{
    const auto [a0, b0] = path(0.0);
    QTest::touchEvent(window, device).press(0, a0.toPoint(), window).press(1, b0.toPoint(), window);
    for (int i = 1; i <= steps; ++i) {
        const auto [a, b] = path(double(i) / steps);
        QTest::touchEvent(window, device).move(0, a.toPoint(), window).move(1, b.toPoint(), window);
    }
    const auto [a1, b1] = path(1.0);
    QTest::touchEvent(window, device).release(0, a1.toPoint(), window).release(1, b1.toPoint(), window);
}

std::pair<QPointF, QPointF> pair(QPointF a, QPointF b)
{
    return {a, b};
}

} // namespace

void TstMapView::initTestCase()
{
    m_touch = QTest::createTouchDevice();
}

void TstMapView::readyOnceSizedAndDrawn()
{
    QQuickWindow window;
    window.resize(390, 600);
    auto *map = new MapView(window.contentItem());
    QSignalSpy ready(map, &MapView::ready);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    (void)window.grabWindow();
    QTest::qWait(50);
    QCOMPARE(ready.size(), 0); // no size yet

    map->setSize(QSizeF(390, 600));
    QVERIFY(ready.wait(5000));
    QCOMPARE(ready.first().at(0).value<MapController *>(), map->controller());
    QVERIFY(map->isReady());
    QCOMPARE(map->controller()->viewportSize(), QSizeF(390, 600));
    QCOMPARE(map->camera(), (CameraPosition{{39.909187, 116.397451}, 10, 0, 0}));

    map->controller()->moveCamera(CameraPosition{{40, 116}, 12, 0, 0}, false);
    (void)window.grabWindow();
    QTest::qWait(50);
    QCOMPARE(ready.size(), 1);
}

void TstMapView::dragMovesTheTargetByTheDistance_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<bool>("scroll");
    QTest::newRow("right and down") << QPoint(60, 80) << true;
    QTest::newRow("left and up") << QPoint(-120, -35) << true;
    QTest::newRow("scrolling off") << QPoint(60, 80) << false;
}

void TstMapView::dragMovesTheTargetByTheDistance()
{
    QFETCH(QPoint, delta);
    QFETCH(bool, scroll);
    MapWindow w;
    QVERIFY(w.waitReady());
    w.map->setScrollGesturesEnabled(scroll);
    w.controller()->moveCamera(CameraPosition{{39.9, 116.4}, 15, 0, 0}, false);
    const CameraPosition before = w.map->camera();
    const LatLng expected = scroll ? w.controller()->fromScreen(w.centre() - delta) : before.target;
    QSignalSpy moved(w.map, &MapView::cameraMoved);
    QSignalSpy ended(w.map, &MapView::cameraMoveEnded);

    mouseDrag(&w.window, QPoint(200, 300), QPoint(200, 300) + delta);

    const LatLng target = w.map->camera().target;
    QVERIFY2(qAbs(target.latitude - expected.latitude) < 1e-9 &&
                 qAbs(target.longitude - expected.longitude) < 1e-9,
             qPrintable(u"%1, %2"_s.arg(target.latitude, 0, 'f', 12).arg(target.longitude, 0, 'f', 12)));
    QCOMPARE(w.map->camera().zoom, before.zoom);
    QCOMPARE(moved.isEmpty(), !scroll);
    QCOMPARE(ended.size(), scroll ? 1 : 0);
}

void TstMapView::wheelStopsAtTheLimits_data()
{
    QTest::addColumn<int>("notches");
    QTest::addColumn<bool>("zoomGestures");
    QTest::addColumn<double>("expected");
    QTest::newRow("in, up to the highest") << 1 << true << 12.0;
    QTest::newRow("out, down to the lowest") << -1 << true << 6.0;
    QTest::newRow("zoom gestures off") << 1 << false << 10.0;
}

void TstMapView::wheelStopsAtTheLimits()
{
    QFETCH(int, notches);
    QFETCH(bool, zoomGestures);
    QFETCH(double, expected);
    MapWindow w;
    QVERIFY(w.waitReady());
    w.map->setMinZoom(6);
    w.map->setMaxZoom(12);
    w.map->setZoomGesturesEnabled(zoomGestures);
    QSignalSpy ended(w.map, &MapView::cameraMoveEnded);
    for (int i = 0; i < 6; ++i) {
        wheel(&w.window, QPointF(150, 250), notches);
        QVERIFY(w.map->camera().zoom >= 6 && w.map->camera().zoom <= 12);
    }
    QCOMPARE(w.map->camera().zoom, expected);
    if (zoomGestures)
        QCOMPARE(ended.last().at(0).value<CameraPosition>().zoom, expected);
    else
        QVERIFY(ended.isEmpty());
}

void TstMapView::pinchStopsAtTheLimits_data()
{
    QTest::addColumn<double>("fromSpan");
    QTest::addColumn<double>("toSpan");
    QTest::addColumn<double>("expected");
    QTest::newRow("apart, up to the highest") << 40.0 << 360.0 << 12.0;
    QTest::newRow("together, down to the lowest") << 360.0 << 10.0 << 6.0;
    QTest::newRow("a little apart, within") << 100.0 << 200.0 << 11.0;
}

void TstMapView::pinchStopsAtTheLimits()
{
    QFETCH(double, fromSpan);
    QFETCH(double, toSpan);
    QFETCH(double, expected);
    MapWindow w;
    QVERIFY(w.waitReady());
    w.map->setMinZoom(6);
    w.map->setMaxZoom(12);
    QSignalSpy moved(w.map, &MapView::cameraMoved);
    QSignalSpy ended(w.map, &MapView::cameraMoveEnded);
    const QPointF c = w.centre();
    twoFingers(&w.window, m_touch, [&](double t) {
        const double half = (fromSpan + (toSpan - fromSpan) * t) / 2;
        return pair(c - QPointF(half, 0), c + QPointF(half, 0));
    });
    QVERIFY2(qAbs(w.map->camera().zoom - expected) < 0.02, qPrintable(QString::number(w.map->camera().zoom)));
    QVERIFY(moved.size() > 1);
    for (const QList<QVariant> &report : moved) {
        const double zoom = report.at(0).value<CameraPosition>().zoom;
        QVERIFY(zoom >= 6 && zoom <= 12);
    }
    QCOMPARE(ended.size(), 1);
    QCOMPARE(w.map->camera().bearing, 0.0);
    QCOMPARE(w.map->camera().tilt, 0.0);
}

void TstMapView::rotateAndTiltFollowTheirSwitches_data()
{
    QTest::addColumn<bool>("tilt");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("rotation on") << false << true;
    QTest::newRow("rotation off") << false << false;
    QTest::newRow("tilt on") << true << true;
    QTest::newRow("tilt off") << true << false;
}

void TstMapView::rotateAndTiltFollowTheirSwitches()
{
    QFETCH(bool, tilt);
    QFETCH(bool, enabled);
    MapWindow w;
    QVERIFY(w.waitReady());
    w.map->setMaxZoom(20);
    if (tilt)
        w.map->setTiltGesturesEnabled(enabled);
    else
        w.map->setRotateGesturesEnabled(enabled);
    const QPointF c = w.centre();
    if (tilt) {
        // Both fingers pushed 100 points up side by side.
        twoFingers(&w.window, m_touch, [&](double t) {
            const QPointF up(0, -100 * t);
            return pair(c + QPointF(-45, 100) + up, c + QPointF(45, 100) + up);
        });
    } else {
        // Turned a quarter round clockwise about the centre, 120 points apart.
        twoFingers(&w.window, m_touch, [&](double t) {
            const double angle = qDegreesToRadians(90 * t);
            const QPointF arm(60 * std::cos(angle), 60 * std::sin(angle));
            return pair(c - arm, c + arm);
        });
    }
    const CameraPosition camera = w.map->camera();
    if (tilt) {
        QCOMPARE(camera.bearing, 0.0);
        if (enabled)
            QVERIFY2(qAbs(camera.tilt - 25) < 0.5, qPrintable(QString::number(camera.tilt)));
        else
            QCOMPARE(camera.tilt, 0.0);
    } else {
        QCOMPARE(camera.tilt, 0.0);
        // Clockwise fingers turn the map clockwise: north moves right, the bearing goes west.
        if (enabled)
            QVERIFY2(qAbs(camera.bearing - 280) < 2, qPrintable(QString::number(camera.bearing)));
        else
            QCOMPARE(camera.bearing, 0.0);
        QVERIFY(qAbs(camera.zoom - 10) < 0.05);
    }
}

void TstMapView::markerAnchorSitsOnThePosition_data()
{
    QTest::addColumn<double>("anchorX");
    QTest::addColumn<double>("anchorY");
    QTest::addColumn<double>("rotation");
    QTest::addColumn<QList<QPoint>>("inside");
    QTest::addColumn<QList<QPoint>>("outside");
    // The icon is 20 by 30; points are pixels from the position's pixel.
    QTest::newRow("bottom centre") << 0.5 << 1.0 << 0.0 << QList<QPoint>{{-10, -30}, {9, -1}, {0, -15}}
                                   << QList<QPoint>{{0, 0}, {-11, -15}, {10, -15}, {0, -31}};
    QTest::newRow("centre") << 0.5 << 0.5 << 0.0 << QList<QPoint>{{-10, -15}, {9, 14}, {0, 0}}
                            << QList<QPoint>{{-11, 0}, {10, 0}, {0, -16}, {0, 15}};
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
    marker.position = w.controller()->fromScreen(at);
    marker.iconPng = solidIcon();
    marker.anchorX = anchorX;
    marker.anchorY = anchorY;
    marker.rotation = rotation;
    w.controller()->setMarkers({marker});

    const QImage frame = w.grab();
    for (const QPoint &p : inside) {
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
    MapMarker silent = station;
    silent.id = u"silent"_s;
    silent.position = w.controller()->fromScreen(other);
    silent.infoWindowEnabled = false;
    w.controller()->setMarkers({station, silent});
    QSignalSpy tapped(w.map, &MapView::markerTapped);
    const QPoint windowSpot = at - QPoint(0, 44); // inside the window, under its text

    QVERIFY(sameColour(w.grab().pixel(windowSpot), MapView::defaultBackground));
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, at - QPoint(0, 15));
    QCOMPARE(tapped.size(), 1);
    QCOMPARE(tapped.last().at(0).toString(), u"station"_s);
    QCOMPARE(w.controller()->infoWindowMarkerId(), u"station"_s);
    QVERIFY(sameColour(w.grab().pixel(windowSpot), 0xFFFFFFFFu));

    // A marker whose window is off reports its tap and shows none.
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, other - QPoint(0, 15));
    QCOMPARE(tapped.size(), 2);
    QCOMPARE(tapped.last().at(0).toString(), u"silent"_s);
    QVERIFY(w.controller()->infoWindowMarkerId().isEmpty());
    QVERIFY(sameColour(w.grab().pixel(windowSpot), MapView::defaultBackground));

    // A tap on the map closes the window and reports no marker.
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, at - QPoint(0, 15));
    QCOMPARE(w.controller()->infoWindowMarkerId(), u"station"_s);
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    QCOMPARE(tapped.size(), 3);
    QVERIFY(w.controller()->infoWindowMarkerId().isEmpty());

    // The window goes with its marker.
    QTest::mouseClick(&w.window, Qt::LeftButton, Qt::NoModifier, at - QPoint(0, 15));
    w.controller()->setMarkers({silent});
    QVERIFY(w.controller()->infoWindowMarkerId().isEmpty());
}

void TstMapView::heldMarkerIsDragged()
{
    MapWindow w;
    QVERIFY(w.waitReady());
    const QPoint at(195, 300);
    MapMarker pin;
    pin.id = u"pin"_s;
    pin.position = w.controller()->fromScreen(at);
    pin.iconPng = solidIcon();
    pin.draggable = true;
    MapMarker fixed = pin;
    fixed.id = u"fixed"_s;
    fixed.position = w.controller()->fromScreen(QPoint(100, 150));
    fixed.draggable = false;
    w.controller()->setMarkers({pin, fixed});
    const CameraPosition camera = w.map->camera();
    const LatLng expected = w.controller()->fromScreen(at + QPoint(60, 40));
    QSignalSpy started(w.map, &MapView::markerDragStarted);
    QSignalSpy dragged(w.map, &MapView::markerDragged);
    QSignalSpy ended(w.map, &MapView::markerDragEnded);
    QSignalSpy tapped(w.map, &MapView::markerTapped);

    const QPoint grip = at - QPoint(0, 15);
    QTest::mousePress(&w.window, Qt::LeftButton, Qt::NoModifier, grip);
    QVERIFY(started.wait(3000));
    QCOMPARE(started.last().at(0).toString(), u"pin"_s);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(&w.window, grip + QPoint(60, 40) * i / 4);
    QTest::mouseRelease(&w.window, Qt::LeftButton, Qt::NoModifier, grip + QPoint(60, 40));

    QVERIFY(!dragged.isEmpty());
    QCOMPARE(ended.size(), 1);
    const LatLng dropped = ended.last().at(1).value<LatLng>();
    QVERIFY(qAbs(dropped.latitude - expected.latitude) < 1e-9 &&
            qAbs(dropped.longitude - expected.longitude) < 1e-9);
    QCOMPARE(w.controller()->markers().first().position, dropped);
    QCOMPARE(w.map->camera(), camera); // the map stayed
    QVERIFY(tapped.isEmpty());
    QVERIFY(sameColour(w.grab().pixel(at + QPoint(60, 40) - QPoint(0, 15)), iconColour));

    // A marker that is not draggable, held and moved, pans the map instead.
    QTest::mousePress(&w.window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 135));
    QTest::qWait(QGuiApplication::styleHints()->mousePressAndHoldInterval() + 100);
    QTest::mouseMove(&w.window, QPoint(150, 135));
    QTest::mouseRelease(&w.window, Qt::LeftButton, Qt::NoModifier, QPoint(150, 135));
    QCOMPARE(started.size(), 1);
    QVERIFY(w.map->camera().target != camera.target);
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
    solid.points = {map->fromScreen(QPointF(-50000, 300)), map->fromScreen(QPointF(200, 300))};
    solid.width = 6;
    solid.color = QColor(blue);
    MapPolyline single;
    single.id = u"one point"_s;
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
    for (int k = 0; k < 14; ++k) {
        const double along = 20.0 * k;
        QVERIFY2(sameColour(at(40 + along + 5, 100), blue, 8),
                 qPrintable(u"blue %1: "_s.arg(k) + hex(at(45 + along, 100))));
        QVERIFY2(sameColour(at(40 + along + 15, 100), green, 8),
                 qPrintable(u"green %1: "_s.arg(k) + hex(at(55 + along, 100))));
    }
    QVERIFY(sameColour(at(195, 100 - 8), ground));
    QVERIFY(sameColour(at(195, 100 + 8), ground));

    for (int k = 1; k < 18; ++k) {
        QVERIFY2(sameColour(at(40 + 16 * k, 200), red, 8),
                 qPrintable(u"dot %1: "_s.arg(k) + hex(at(40 + 16 * k, 200))));
        QVERIFY2(sameColour(at(40 + 16 * k + 8, 200), ground), qPrintable(u"gap %1"_s.arg(k)));
    }

    QVERIFY(sameColour(at(100, 300), blue, 8)); // the part of a far line inside the view
    QVERIFY(sameColour(at(210, 300), ground));
    QVERIFY(sameColour(at(195, 400), ground)); // nothing for one point

    // Long geodesic lines bow towards the pole.
    const QList<LatLng> arc = MapLineLayer::greatCircle({40, 0}, {40, 90});
    QVERIFY(arc.size() > 100);
    QVERIFY(arc[arc.size() / 2].latitude > 48);
    QCOMPARE(arc.first(), (LatLng{40, 0}));
    QCOMPARE(arc.last(), (LatLng{40, 90}));
}

void TstMapView::ownLocationLayer()
{
    MapWindow w;
    QVERIFY(w.waitReady());
    FedPositionSource source;
    w.map->setPositionSource(&source);
    QSignalSpy located(w.map, &MapView::myLocationChanged);
    const LatLng centre = w.map->camera().target;
    const QPoint middle = w.centre().toPoint();

    source.start();
    source.feed(centre.latitude, centre.longitude);
    QVERIFY(located.isEmpty()); // the layer is off
    QVERIFY(sameColour(w.grab().pixel(middle), MapView::defaultBackground));

    w.map->setMyLocationEnabled(true);
    source.feed(centre.latitude, centre.longitude, 30);
    source.feed(centre.latitude, centre.longitude, 20);
    QCOMPARE(located.size(), 2);
    QCOMPARE(located.last().at(0).value<MapLocation>().accuracy, 20.0);
    QVERIFY(sameColour(w.grab().pixel(middle), 0xFF3A7AFEu));

    w.map->setMyLocationEnabled(false);
    QVERIFY(!source.isActive());
    QVERIFY(sameColour(w.grab().pixel(middle), MapView::defaultBackground));
}

void TstMapView::drivenFromQml()
{
    WidgetTestHost host;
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
    QCOMPARE(map->camera(), (CameraPosition{{39.9, 116.4}, 14, 0, 0}));
    QCOMPARE(map->minZoom(), 6.0);
    QVERIFY(!map->rotateGesturesEnabled());
    QCOMPARE(map->renderFps(), 60);
    const QList<MapMarker> markers = map->controller()->markers();
    QCOMPARE(markers.size(), 1);
    QCOMPARE(markers[0].title, u"甲"_s);
    QCOMPARE(markers[0].anchorY, 0.5);
    QCOMPARE(markers[0].position, (LatLng{39.9, 116.4}));
    const QList<MapPolyline> lines = map->controller()->polylines();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].id, u"route"_s);
    QCOMPARE(lines[0].points.size(), 2);
    QCOMPARE(lines[0].color, QColor(0xFFFF9800u));
    QVERIFY(lines[0].dotted);
    QVERIFY2(host.warnings().isEmpty(), qPrintable(host.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstMapView)
#include "tst_map_view.moc"
