/*
 * Drives a MapView in an offscreen MapWindow with synthetic mouse, wheel and touch input, checking
 * drag, wheel zoom, pinch, rotate, tilt and marker drags. Each test waits for the map to be ready,
 * sets limits and gesture switches on the view, sends input, then reads the camera and the
 * cameraMoved and cameraMoveEnded spies. The touch device is created once in initTestCase and used
 * by the two-finger gestures.
 */
#include "platform/map/map_test_window.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QPointingDevice>
#include <QStyleHints>
#include <QtMath>

using namespace Qt::StringLiterals;
using namespace MapTest;

class TstMapGestures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void dragMovesTheTargetByTheDistance_data();
    void dragMovesTheTargetByTheDistance();
    void wheelStopsAtTheLimits_data();
    void wheelStopsAtTheLimits();
    void pinchStopsAtTheLimits_data();
    void pinchStopsAtTheLimits();
    void rotateAndTiltFollowTheirSwitches_data();
    void rotateAndTiltFollowTheirSwitches();
    void heldMarkerIsDragged();

private:
    QPointingDevice *m_touch = nullptr;
};

namespace {

// The last step, i equal to steps, lands exactly on to, since the delta is multiplied before it is
// divided.
void mouseDrag(QWindow *window, QPoint from, QPoint to, int steps = 5)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + (to - from) * i / steps);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to);
}

// Sent straight to the window with an angle delta of 120 per notch; positive notches zoom in, as
// the rows below expect.
void wheel(QWindow *window, QPointF at, int notches)
{
    QWheelEvent event(at, window->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

void TstMapGestures::initTestCase()
{
    // Kept for the whole run and passed to twoFingers.
    m_touch = QTest::createTouchDevice();
}

void TstMapGestures::dragMovesTheTargetByTheDistance_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<bool>("scroll");
    QTest::newRow("right and down") << QPoint(60, 80) << true;
    QTest::newRow("left and up") << QPoint(-120, -35) << true;
    QTest::newRow("scrolling off") << QPoint(60, 80) << false;
}

void TstMapGestures::dragMovesTheTargetByTheDistance()
{
    QFETCH(QPoint, delta);
    QFETCH(bool, scroll);
    MapWindow w;
    QVERIFY(w.waitReady());
    w.map->setScrollGesturesEnabled(scroll);
    w.controller()->moveCamera(CameraPosition{{39.9, 116.4}, 15, 0, 0}, false);
    const CameraPosition before = w.map->camera();
    // The map follows the finger, so after a drag by delta the centre shows what lay delta behind
    // it; with scrolling off the target stays.
    const LatLng expected = scroll ? w.controller()->fromScreen(w.centre() - delta) : before.target;
    QSignalSpy moved(w.map, &MapView::cameraMoved);
    QSignalSpy ended(w.map, &MapView::cameraMoveEnded);

    // The press is not at the centre, since a pan depends only on the distance moved.
    mouseDrag(&w.window, QPoint(200, 300), QPoint(200, 300) + delta);

    const LatLng target = w.map->camera().target;
    QVERIFY2(qAbs(target.latitude - expected.latitude) < 1e-9 &&
                 qAbs(target.longitude - expected.longitude) < 1e-9,
             qPrintable(u"%1, %2"_s.arg(target.latitude, 0, 'f', 12).arg(target.longitude, 0, 'f', 12)));
    QCOMPARE(w.map->camera().zoom, before.zoom);
    // With scrolling off nothing is reported at all.
    QCOMPARE(moved.isEmpty(), !scroll);
    QCOMPARE(ended.size(), scroll ? 1 : 0);
}

void TstMapGestures::wheelStopsAtTheLimits_data()
{
    QTest::addColumn<int>("notches");
    QTest::addColumn<bool>("zoomGestures");
    QTest::addColumn<double>("expected");
    // The map starts at zoom 10, as the switched-off row expects; six notches run past either
    // limit, 12 or 6.
    QTest::newRow("in, up to the highest") << 1 << true << 12.0;
    QTest::newRow("out, down to the lowest") << -1 << true << 6.0;
    QTest::newRow("zoom gestures off") << 1 << false << 10.0;
}

void TstMapGestures::wheelStopsAtTheLimits()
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
        // Checked after every notch, so no intermediate camera leaves 6 to 12.
        QVERIFY(w.map->camera().zoom >= 6 && w.map->camera().zoom <= 12);
    }
    QCOMPARE(w.map->camera().zoom, expected);
    if (zoomGestures)
        QCOMPARE(ended.last().at(0).value<CameraPosition>().zoom, expected);
    else
        QVERIFY(ended.isEmpty());
}

void TstMapGestures::pinchStopsAtTheLimits_data()
{
    QTest::addColumn<double>("fromSpan");
    QTest::addColumn<double>("toSpan");
    QTest::addColumn<double>("expected");
    QTest::newRow("apart, up to the highest") << 40.0 << 360.0 << 12.0;
    QTest::newRow("together, down to the lowest") << 360.0 << 10.0 << 6.0;
    // Doubling the span, 100 to 200, takes the start zoom 10 to 11: one level per doubling.
    QTest::newRow("a little apart, within") << 100.0 << 200.0 << 11.0;
}

void TstMapGestures::pinchStopsAtTheLimits()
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
        // Both fingers stay on a level line through the centre, so only the span changes and
        // bearing and tilt stay 0.
        const double half = (fromSpan + (toSpan - fromSpan) * t) / 2;
        return pair(c - QPointF(half, 0), c + QPointF(half, 0));
    });
    // twoFingers rounds touch points to whole pixels, so the zoom is compared within 0.02.
    QVERIFY2(qAbs(w.map->camera().zoom - expected) < 0.02, qPrintable(QString::number(w.map->camera().zoom)));
    // Touch moves may come to the item merged into one before a frame.
    QVERIFY(!moved.isEmpty());
    for (const QList<QVariant> &report : moved) {
        const double zoom = report.at(0).value<CameraPosition>().zoom;
        QVERIFY(zoom >= 6 && zoom <= 12);
    }
    QCOMPARE(ended.size(), 1);
    QCOMPARE(w.map->camera().bearing, 0.0);
    QCOMPARE(w.map->camera().tilt, 0.0);
}

void TstMapGestures::rotateAndTiltFollowTheirSwitches_data()
{
    QTest::addColumn<bool>("tilt");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("rotation on") << false << true;
    QTest::newRow("rotation off") << false << false;
    QTest::newRow("tilt on") << true << true;
    QTest::newRow("tilt off") << true << false;
}

void TstMapGestures::rotateAndTiltFollowTheirSwitches()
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
            // Starting 100 points below the centre and 90 apart, the fingers rise together with
            // span and angle unchanged.
            return pair(c + QPointF(-45, 100) + up, c + QPointF(45, 100) + up);
        });
    } else {
        // Turned a quarter round clockwise about the centre, 120 points apart.
        twoFingers(&w.window, m_touch, [&](double t) {
            // The angle grows in screen coordinates, where y points down, so the arm turns
            // clockwise from level to upright.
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
        // The span stays 120 points throughout, so the zoom stays at the start 10.
        QVERIFY(qAbs(camera.zoom - 10) < 0.05);
    }
}

void TstMapGestures::heldMarkerIsDragged()
{
    MapWindow w;
    QVERIFY(w.waitReady());
    const QPoint at(195, 300);
    MapMarker pin;
    pin.id = u"pin"_s;
    pin.position = w.controller()->fromScreen(at);
    pin.iconPng = solidIcon();
    pin.draggable = true;
    // The copy keeps the icon; only id, position and draggable change.
    MapMarker fixed = pin;
    fixed.id = u"fixed"_s;
    fixed.position = w.controller()->fromScreen(QPoint(100, 150));
    fixed.draggable = false;
    w.controller()->setMarkers({pin, fixed});
    const CameraPosition camera = w.map->camera();
    // Taken before the drag, under the camera the drag must leave unchanged.
    const LatLng expected = w.controller()->fromScreen(at + QPoint(60, 40));
    QSignalSpy started(w.map, &MapView::markerDragStarted);
    QSignalSpy dragged(w.map, &MapView::markerDragged);
    QSignalSpy ended(w.map, &MapView::markerDragEnded);
    QSignalSpy tapped(w.map, &MapView::markerTapped);

    // 15 points above the marker's position, half the 30-point icon height, so the press falls on
    // the icon.
    const QPoint grip = at - QPoint(0, 15);
    QTest::mousePress(&w.window, Qt::LeftButton, Qt::NoModifier, grip);
    // The drag starts after the press with no move, so the test waits for it.
    QVERIFY(started.wait(3000));
    QCOMPARE(started.last().at(0).toString(), u"pin"_s);
    for (int i = 1; i <= 4; ++i)
        QTest::mouseMove(&w.window, grip + QPoint(60, 40) * i / 4);
    QTest::mouseRelease(&w.window, Qt::LeftButton, Qt::NoModifier, grip + QPoint(60, 40));

    QVERIFY(!dragged.isEmpty());
    QCOMPARE(ended.size(), 1);
    // Argument 1 of markerDragEnded is where the marker was dropped.
    const LatLng dropped = ended.last().at(1).value<LatLng>();
    QVERIFY(qAbs(dropped.latitude - expected.latitude) < 1e-9 &&
            qAbs(dropped.longitude - expected.longitude) < 1e-9);
    // The controller's list takes the drop; pin is first, as it was set.
    QCOMPARE(w.controller()->markers().first().position, dropped);
    QCOMPARE(w.map->camera(), camera); // the map stayed
    QVERIFY(tapped.isEmpty());
    // The pixel under the moved grip shows the icon colour, so the drawn marker moved too.
    QVERIFY(sameColour(w.grab().pixel(at + QPoint(60, 40) - QPoint(0, 15)), iconColour));

    // A marker that is not draggable, held and moved, pans the map instead.
    QTest::mousePress(&w.window, Qt::LeftButton, Qt::NoModifier, QPoint(100, 135));
    const int hold = QGuiApplication::styleHints()->mousePressAndHoldInterval() + 100;
    QTest::qWait(hold); // a time under test: held past the press-and-hold interval
    QTest::mouseMove(&w.window, QPoint(150, 135));
    QTest::mouseRelease(&w.window, Qt::LeftButton, Qt::NoModifier, QPoint(150, 135));
    QCOMPARE(started.size(), 1);
    QVERIFY(w.map->camera().target != camera.target);
}

STATION_TEST_MAIN(TstMapGestures)
#include "tst_map_gestures.moc"
