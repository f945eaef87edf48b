/*
 * Exercises the map controller with no view: its screen projection over a phone-sized viewport,
 * zoom clamping between the set limits, and the cameraMoved and cameraMoveEnded reports for
 * instant, animated, cut-short and chained moves. It also covers the frame-rate cap on animation
 * steps and the my-location layer fed by a PositionSource that several maps may share. Reports
 * wraps the two camera spies so each test can count moves and ends and read the last camera
 * reported. Animated moves advance on a frame timer, so those tests wait on the end signal, then
 * pause briefly to show no late report follows.
 */
#include "platform/map/map_controller.h"
#include "support/nmea_tracks.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <memory>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstMapController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void projectionRoundTrip_data();
    void projectionRoundTrip();
    void zoomWithinLimits_data();
    void zoomWithinLimits();
    void newLimitsMoveTheCamera();
    void animatedMoveReportsStepsAndOneEnd();
    void shortAndInstantMovesReportOnce_data();
    void shortAndInstantMovesReportOnce();
    void aNewMoveEndsTheRunningOne();
    void moveStartedFromAnEndReport();
    void frameRateBoundsTheSteps();
    void ownLocationFollowsTheSource();
    void mapsShareTheSource();
    void lostPositionIsDropped();
};

namespace {

// A 390 by 844 point viewport; its centre, (195, 422), is where the camera target must project.
const QSizeF phone(390, 844);

// Built after any setup that itself moves the camera, so its spies count only what the test does
// next.
struct Reports
{
    explicit Reports(MapController &map)
        : moved(&map, &MapController::cameraMoved), ended(&map, &MapController::cameraMoveEnded)
    {}
    QSignalSpy moved;
    QSignalSpy ended;

    // Both need at least one report in the spy before they are called.
    [[nodiscard]] CameraPosition lastMove() const { return moved.last().at(0).value<CameraPosition>(); }
    [[nodiscard]] CameraPosition lastEnd() const { return ended.last().at(0).value<CameraPosition>(); }
};

// The default 1e-9 degrees is about a tenth of a millimetre of latitude.
bool nearDegrees(const LatLng &a, const LatLng &b, double tolerance = 1e-9)
{
    return qAbs(a.latitude - b.latitude) <= tolerance && qAbs(a.longitude - b.longitude) <= tolerance;
}

// Twelve decimals, so a failure message shows differences at the 1e-9 scale.
QString text(const LatLng &p)
{
    return QString::number(p.latitude, 'f', 12) + u", "_s + QString::number(p.longitude, 'f', 12);
}

} // namespace

void TstMapController::projectionRoundTrip_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<double>("bearing");
    // Zoom 24 matches the maximum set below, so a row checks precision where one point spans the
    // fewest degrees.
    for (const double zoom : {6.0, 14.0, 24.0}) {
        for (const double bearing : {0.0, 90.0})
            QTest::addRow("zoom %g, bearing %g", zoom, bearing) << zoom << bearing;
    }
}

void TstMapController::projectionRoundTrip()
{
    QFETCH(double, zoom);
    QFETCH(double, bearing);
    MapController map;
    // Limits come before the move because moveCamera clamps zoom to them, as zoomWithinLimits
    // checks; a maximum of 24 lets the zoom-24 rows land where asked.
    map.setMinZoom(3);
    map.setMaxZoom(24);
    map.setViewportSize(phone);
    const LatLng target{39.909187, 116.397451};
    map.moveCamera(CameraPosition{target, zoom, bearing, 0}, false);

    const QPointF centre(phone.width() / 2, phone.height() / 2);
    const QPointF atTarget = map.toScreen(target);
    QVERIFY2(qAbs(atTarget.x() - centre.x()) < 1e-6 && qAbs(atTarget.y() - centre.y()) < 1e-6,
             qPrintable(u"%1, %2"_s.arg(atTarget.x()).arg(atTarget.y())));
    QVERIFY(nearDegrees(map.fromScreen(centre), target));

    // Points all over the view and well beyond it come back to where they were.
    const double degreesPerPoint = 360.0 / WebMercator::worldSize(zoom);
    // Offsets include points far outside the viewport and a fraction of a point, so the inverse
    // must hold off screen and keep fractions.
    for (const QPointF offset :
         {QPointF(0, 0), QPointF(-195, -422), QPointF(195, 422), QPointF(1000, -3000), QPointF(0.25, 0.75)}) {
        const LatLng p{target.latitude + offset.y() * degreesPerPoint,
                       target.longitude + offset.x() * degreesPerPoint};
        const LatLng back = map.fromScreen(map.toScreen(p));
        QVERIFY2(nearDegrees(back, p), qPrintable(text(p) + u" came back as "_s + text(back)));
    }

    // The bearing points up: north of the target is above the centre at 0, east of it at 90.
    const LatLng north{target.latitude + 100 * degreesPerPoint, target.longitude};
    const LatLng east{target.latitude, target.longitude + 100 * degreesPerPoint};
    // At bearing 90 east is up, so the east point is used; either way it must sit straight above
    // the centre, well over 50 points up.
    const QPointF up = map.toScreen(bearing == 0 ? north : east);
    QVERIFY(qAbs(up.x() - centre.x()) < 1e-6);
    QVERIFY(up.y() < centre.y() - 50);

    // A gesture's camera puts the point it holds under the finger.
    const QPointF finger(100, 700);
    // cameraShowing builds a camera that puts north under the finger at the given zoom, bearing
    // and tilt; moving there must show north at exactly (100, 700).
    const CameraPosition held = map.cameraShowing(north, finger, zoom, bearing, 0);
    map.moveCamera(held, false);
    const QPointF shown = map.toScreen(north);
    QVERIFY(qAbs(shown.x() - finger.x()) < 1e-6 && qAbs(shown.y() - finger.y()) < 1e-6);
}

void TstMapController::zoomWithinLimits_data()
{
    QTest::addColumn<double>("minZoom");
    QTest::addColumn<double>("maxZoom");
    QTest::addColumn<double>("asked");
    QTest::addColumn<double>("expected");
    QTest::newRow("below 6 to 24") << 6.0 << 24.0 << 2.0 << 6.0;
    QTest::newRow("above 6 to 24") << 6.0 << 24.0 << 30.0 << 24.0;
    QTest::newRow("inside 14 to 24") << 14.0 << 24.0 << 18.5 << 18.5;
    QTest::newRow("below 14 to 24") << 14.0 << 24.0 << 10.0 << 14.0;
    QTest::newRow("above 12 to 25") << 12.0 << 25.0 << 26.0 << 25.0;
    // A NaN zoom is taken as the lowest allowed, 13 here.
    QTest::newRow("not a number is the lowest") << 13.0 << 25.0 << qQNaN() << 13.0;
}

void TstMapController::zoomWithinLimits()
{
    QFETCH(double, minZoom);
    QFETCH(double, maxZoom);
    QFETCH(double, asked);
    QFETCH(double, expected);
    MapController map;
    map.setMaxZoom(maxZoom);
    map.setMinZoom(minZoom);
    // The clamp holds for instant and animated moves alike; a fresh Reports each pass keeps the
    // counts apart, and for animation every step must stay inside the limits, not only the last.
    for (const bool animated : {false, true}) {
        Reports reports(map);
        // A 20 ms duration keeps the animated pass short.
        map.moveCamera(CameraPosition{{40, 116}, asked, 0, 0}, animated, 20);
        if (animated)
            QVERIFY(reports.ended.wait(2000));
        QCOMPARE(reports.ended.size(), 1);
        QCOMPARE(map.camera().zoom, expected);
        for (const QList<QVariant> &report : reports.moved) {
            const double zoom = report.at(0).value<CameraPosition>().zoom;
            QVERIFY(zoom >= minZoom && zoom <= maxZoom);
        }
    }
}

void TstMapController::newLimitsMoveTheCamera()
{
    MapController map;
    // A new controller starts at defaultTarget, zoom 10, bearing and tilt 0.
    QCOMPARE(map.camera(), (CameraPosition{MapController::defaultTarget, 10, 0, 0}));
    Reports reports(map);
    // Raising the minimum past the current zoom moves the camera at once, with one move and one
    // end; the maximum of 24 leaves zoom 14 alone, so no further move follows.
    map.setMinZoom(14); // the start zoom 10 is below it
    QCOMPARE(map.camera().zoom, 14.0);
    QCOMPARE(reports.moved.size(), 1);
    QCOMPARE(reports.ended.size(), 1);
    map.setMaxZoom(24);
    QCOMPARE(reports.moved.size(), 1);
}

void TstMapController::animatedMoveReportsStepsAndOneEnd()
{
    MapController map;
    map.setMaxZoom(24);
    map.setViewportSize(phone);
    Reports reports(map);
    const CameraPosition goal{{31.2304, 121.4737}, 18, 0, 0};
    // Steps come from the frame timer, so the call itself reports nothing.
    map.moveCamera(goal, true, 500);
    QVERIFY(map.isAnimating());
    QCOMPARE(reports.moved.size(), 0); // steps come from the frame timer
    QVERIFY(reports.ended.wait(3000));
    QVERIFY(!map.isAnimating());
    QVERIFY2(reports.moved.size() >= 3, qPrintable(QString::number(reports.moved.size())));
    QCOMPARE(reports.ended.size(), 1);
    QCOMPARE(reports.lastEnd(), goal);
    QCOMPARE(reports.lastMove(), goal);
    // On the way: between the two ends, the zoom growing.
    double zoom = 10;
    for (const QList<QVariant> &report : reports.moved) {
        const CameraPosition step = report.at(0).value<CameraPosition>();
        QVERIFY(step.zoom >= zoom && step.zoom <= 18);
        QVERIFY(step.target.latitude <= 39.909187 && step.target.latitude >= 31.2304);
        zoom = step.zoom;
    }
    QTest::qWait(100); // a time under test: no further report within it
    QCOMPARE(reports.ended.size(), 1);
}

void TstMapController::shortAndInstantMovesReportOnce_data()
{
    QTest::addColumn<bool>("animated");
    QTest::addColumn<int>("durationMs");
    // A 1 ms animation reports like a jump: one move and one end, both at the goal.
    QTest::newRow("animated over 1 ms") << true << 1;
    QTest::newRow("not animated") << false << 250;
}

void TstMapController::shortAndInstantMovesReportOnce()
{
    QFETCH(bool, animated);
    QFETCH(int, durationMs);
    MapController map;
    Reports reports(map);
    const CameraPosition goal{{39.9, 116.4}, 14, 30, 20};
    map.moveCamera(goal, animated, durationMs);
    if (animated)
        QVERIFY(reports.ended.wait(2000));
    QCOMPARE(reports.moved.size(), 1);
    QCOMPARE(reports.ended.size(), 1);
    QCOMPARE(reports.lastEnd(), goal);
    QTest::qWait(60); // a time under test: no further report within it
    QCOMPARE(reports.moved.size(), 1);
    QCOMPARE(reports.ended.size(), 1);
}

void TstMapController::aNewMoveEndsTheRunningOne()
{
    MapController map;
    Reports reports(map);
    // A 2 s animation, cut after its first reported step; cut holds where it got to.
    map.moveCamera(CameraPosition{{30, 110}, 12, 0, 0}, true, 2000);
    QVERIFY(reports.moved.wait(2000));
    const CameraPosition cut = map.camera();
    map.moveCamera(CameraPosition{{40, 116}, 8, 0, 0}, false);
    // The first move ends where it got to, then the jump reports its own move and end.
    QCOMPARE(reports.ended.size(), 2);
    QCOMPARE(reports.ended.at(0).at(0).value<CameraPosition>(), cut);
    QCOMPARE(reports.lastEnd().zoom, 8.0);
    QVERIFY(!map.isAnimating());
    QTest::qWait(100); // a time under test: no further report within it
    QCOMPARE(reports.ended.size(), 2);
}

// A page that answers the end of a pinch with a jump back to its point.
void TstMapController::moveStartedFromAnEndReport()
{
    MapController map;
    map.setMaxZoom(24);
    const LatLng chosen{39.95, 116.35};
    // The handler starts a new move from inside cameraMoveEnded; that nested jump must run and
    // report its own end. The target check keeps the second end from starting yet another move.
    connect(&map, &MapController::cameraMoveEnded, &map, [&](const CameraPosition &at) {
        if (at.target != chosen)
            map.moveCamera(CameraPosition{chosen, at.zoom, at.bearing, at.tilt}, false, 1);
    });
    Reports reports(map);
    map.moveCamera(CameraPosition{{39.8, 116.5}, 16, 0, 0}, true, 50);
    QVERIFY(reports.ended.wait(2000));
    // QTRY, since the second end may come after the first wait returns.
    QTRY_COMPARE(reports.ended.size(), 2);
    QCOMPARE(map.camera(), (CameraPosition{chosen, 16, 0, 0}));
    QTest::qWait(100); // a time under test: no further report within it
    QCOMPARE(reports.ended.size(), 2);
    QVERIFY(!map.isAnimating());
}

void TstMapController::frameRateBoundsTheSteps()
{
    MapController map;
    // At 10 frames a second, 500 ms allows about five steps plus the final one, hence at most six.
    map.setRenderFps(10);
    Reports reports(map);
    map.moveCamera(CameraPosition{{30, 110}, 12, 0, 0}, true, 500);
    QVERIFY(reports.ended.wait(3000));
    // A step at most every 100 ms.
    QVERIFY2(reports.moved.size() <= 6, qPrintable(QString::number(reports.moved.size())));
    // Values above 120 are held at 120.
    map.setRenderFps(1000);
    QCOMPARE(map.renderFps(), 120);
}

void TstMapController::ownLocationFollowsTheSource()
{
    MapController map;
    PositionSource source(PositionSource::replayFile(NmeaTracks::path(u"walk"_s)));
    QSignalSpy located(&map, &MapController::myLocationChanged);
    map.setPositionSource(&source);
    // Attaching a source does not start it; only the layer being on does.
    QVERIFY(!source.isActive()); // the layer starts off

    map.setMyLocationEnabled(true);
    QVERIFY(source.isActive());
    // The walk track gives three fixes, the count awaited here.
    QTRY_COMPARE(located.size(), 3);
    const MapLocation last = located.last().at(0).value<MapLocation>();
    // The track's satellites' WGS-84, reported in the app's GCJ-02.
    QCOMPARE(last.position, Gcj02::fromWgs84(LatLng{39.99641, 116.47093}));
    QCOMPARE(map.myLocation()->position, last.position);

    // Turning the layer off stops the source and clears the location shown.
    map.setMyLocationEnabled(false);
    QVERIFY(!source.isActive());
    QVERIFY(!map.myLocation());
    // Someone else runs it: the layer still listens to nothing.
    QSignalSpy replayed(&source, &PositionSource::positionUpdated);
    source.start();
    QTRY_COMPARE(replayed.size(), 3);
    QCOMPARE(located.size(), 3);
    source.stop();

    // A source set while the layer is on starts at once, and the old one stops.
    PositionSource other(
        PositionSource::replayTrack(PositionSource::nmeaFix({41, 118}, QDateTime::currentDateTimeUtc())));
    map.setMyLocationEnabled(true);
    // Swapping sources while the layer is on moves the subscription: the old source stops, the new
    // one starts, and its fix is the fourth report.
    map.setPositionSource(&other);
    QVERIFY(!source.isActive());
    QVERIFY(other.isActive());
    QTRY_COMPARE(located.size(), 4);
    QCOMPARE(map.myLocation()->position, Gcj02::fromWgs84(LatLng{41, 118}));
}

void TstMapController::mapsShareTheSource()
{
    PositionSource source(PositionSource::replayFile(NmeaTracks::path(u"walk"_s)));
    MapController first;
    first.setPositionSource(&source);
    first.setMyLocationEnabled(true);
    const LatLng station = Gcj02::fromWgs84(LatLng{39.99641, 116.47093});
    QTRY_VERIFY(first.myLocation() && first.myLocation()->position == station);

    // A map that takes the source with its layer off leaves it running.
    auto second = std::make_unique<MapController>();
    // Taking the source with the layer off neither starts nor stops it.
    second->setPositionSource(&source);
    QVERIFY(source.isActive());
    // One that switches its layer on sees the latest fix, though the track has ended.
    second->setMyLocationEnabled(true);
    QTRY_VERIFY(second->myLocation());
    QCOMPARE(second->myLocation()->position, station);
    second->setMyLocationEnabled(false);
    // Destroying the second map after it switched off must not stop a source the first still uses.
    second.reset();
    QVERIFY(source.isActive());
    QVERIFY(first.myLocation());

    // The last map switching its layer off stops the source.
    first.setMyLocationEnabled(false);
    QVERIFY(!source.isActive());
}

void TstMapController::lostPositionIsDropped()
{
    MapController map;
    PositionSource source(NmeaTracks::replay(u"walk"_s, 100));
    QSignalSpy located(&map, &MapController::myLocationChanged);
    QSignalSpy lost(&map, &MapController::myLocationLost);
    map.setPositionSource(&source);
    map.setMyLocationEnabled(true);
    QVERIFY(located.wait(2000));
    QVERIFY(map.myLocation());
    // The fixes stop: the source reports an error, and the position shown goes.
    QVERIFY(lost.wait(2000));
    QVERIFY(!map.myLocation());
    QVERIFY(source.isActive()); // a later fix shows again
}

STATION_TEST_MAIN(TstMapController)
#include "tst_map_controller.moc"
