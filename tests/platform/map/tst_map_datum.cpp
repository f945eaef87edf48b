/*
 * Checks the GCJ-02 shift and its inverse in four ways: against published pairs, as a round trip
 * over a grid of the shifted area, as a no-op outside that area, and inside MapProjection, which
 * can draw a camera given in GCJ-02 onto a WGS-84 map. Tolerances are in degrees: 2e-7 against
 * published pairs, 1e-9 for the round trip. The projection test compares world points directly and
 * screen points to a thousandth of a point.
 */
#include "platform/map/map_datum.h"
#include "platform/map/map_projection.h"
#include "support/test_base.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The GCJ-02 shift against pairs published with other implementations of the
// same formula, and its inverse.
class TstMapDatum : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publishedPairs_data();
    void publishedPairs();
    void roundTripAcrossTheShiftedArea();
    void unshiftedOutsideTheArea_data();
    void unshiftedOutsideTheArea();
    void projectionShiftsAndShiftsBack();
};

namespace {

// Twelve decimals, matching the 1e-9 scale of the round trip.
QString datumText(const LatLng &p)
{
    return QString::number(p.latitude, 'f', 12) + u", "_s + QString::number(p.longitude, 'f', 12);
}

// A square box: each coordinate must be within degrees on its own.
bool withinDegrees(const LatLng &a, const LatLng &b, double degrees)
{
    return qAbs(a.latitude - b.latitude) <= degrees && qAbs(a.longitude - b.longitude) <= degrees;
}

} // namespace

void TstMapDatum::publishedPairs_data()
{
    QTest::addColumn<LatLng>("wgs84");
    QTest::addColumn<LatLng>("gcj02");
    QTest::newRow("Beijing, Tiananmen")
        << LatLng{39.915, 116.404} << LatLng{39.91640428150164, 116.41024449916938};
    QTest::newRow("Beijing, north-west") << LatLng{40.0, 116.0} << LatLng{40.001213650174, 116.006141221789};
    QTest::newRow("Zhengzhou") << LatLng{34.829793, 113.647881}
                               << LatLng{34.8287280094783, 113.65396374215176};
    QTest::newRow("near Shanghai") << LatLng{30.6107779, 121.0917077}
                                   << LatLng{30.608604331756705, 121.09626935575027};
}

void TstMapDatum::publishedPairs()
{
    QFETCH(LatLng, wgs84);
    QFETCH(LatLng, gcj02);
    // Implementations differ in their last constants' digits by up to a centimetre (1e-7°).
    const LatLng shifted = Gcj02::fromWgs84(wgs84);
    QVERIFY2(withinDegrees(shifted, gcj02, 2e-7), qPrintable(datumText(shifted)));
    // The inverse finds the point the published one was shifted from.
    const LatLng back = Gcj02::toWgs84(gcj02);
    QVERIFY2(withinDegrees(back, wgs84, 2e-7), qPrintable(datumText(back)));
}

void TstMapDatum::roundTripAcrossTheShiftedArea()
{
    double worst = 0;
    // Odd steps of 0.73 and 0.91 degrees keep grid points off whole degrees across latitudes 18 to
    // 53 and longitudes 74 to 135.
    for (double latitude = 18.0; latitude <= 53.0; latitude += 0.73) {
        for (double longitude = 74.0; longitude <= 135.0; longitude += 0.91) {
            // Both directions: a point taken as GCJ-02 goes to WGS-84 and back, and one taken as
            // WGS-84 goes to GCJ-02 and back; worst keeps the largest error of any coordinate over
            // the grid.
            const LatLng gcj02{latitude, longitude};
            const LatLng there = Gcj02::fromWgs84(Gcj02::toWgs84(gcj02));
            worst = std::max({worst, qAbs(there.latitude - latitude), qAbs(there.longitude - longitude)});
            const LatLng wgs84{latitude, longitude};
            const LatLng back = Gcj02::toWgs84(Gcj02::fromWgs84(wgs84));
            worst = std::max({worst, qAbs(back.latitude - latitude), qAbs(back.longitude - longitude)});
        }
    }
    QVERIFY2(worst < 1e-9, qPrintable(QString::number(worst)));
    // And the shift is what the pages would see: hundreds of metres, not nothing.
    const LatLng station{39.99641, 116.47093};
    const LatLng shifted = Gcj02::fromWgs84(station);
    // At latitude 40, 0.004 degrees of longitude is a few hundred metres.
    QVERIFY(qAbs(shifted.longitude - station.longitude) > 0.004);
    QVERIFY(qAbs(shifted.latitude - station.latitude) > 0.001);
}

void TstMapDatum::unshiftedOutsideTheArea_data()
{
    QTest::addColumn<LatLng>("point");
    QTest::newRow("Tokyo") << LatLng{35.6762, 139.6503};
    QTest::newRow("London") << LatLng{51.5074, -0.1278};
    QTest::newRow("Sydney") << LatLng{-33.8688, 151.2093};
    // Latitude 56 is inside the longitude range but north of the shifted box, so this row tests
    // the box edge, not only far-off places.
    QTest::newRow("north of the box") << LatLng{56.0, 110.0};
}

void TstMapDatum::unshiftedOutsideTheArea()
{
    QFETCH(LatLng, point);
    // Outside the area every conversion returns the point unchanged, including toDatum to WGS-84.
    QVERIFY(!Gcj02::isShifted(point));
    QCOMPARE(Gcj02::fromWgs84(point), point);
    QCOMPARE(Gcj02::toWgs84(point), point);
    QCOMPARE(Gcj02::toDatum(point, MapDatum::Wgs84), point);
}

// A map drawn in WGS-84 puts an app position where its WGS-84 point lies, and reads it back.
void TstMapDatum::projectionShiftsAndShiftsBack()
{
    const LatLng gcj02{39.91640428150164, 116.41024449916938};
    const LatLng wgs84{39.915, 116.404};
    const CameraPosition camera{gcj02, 16, 30, 0};
    // The same GCJ-02 camera drawn on maps of both datums, rotated 30 degrees.
    const MapProjection drawnInWgs84(camera, QSizeF(390, 844), MapDatum::Wgs84);
    const MapProjection drawnInGcj02(camera, QSizeF(390, 844), MapDatum::Gcj02);
    // The camera's target is at the centre whatever the datum.
    QVERIFY(qAbs(drawnInWgs84.toScreen(gcj02).x() - 195) < 1e-6);
    QVERIFY(qAbs(drawnInWgs84.toScreen(gcj02).y() - 422) < 1e-6);
    // A WGS-84 map unshifts the point before projecting, so the GCJ-02 Tiananmen point lands on
    // the WGS-84 one to 1e-12 in x; a GCJ-02 map projects it as given.
    QCOMPARE(drawnInWgs84.toWorld(gcj02), WebMercator::toWorld(Gcj02::toWgs84(gcj02)));
    QVERIFY(qAbs(drawnInWgs84.toWorld(gcj02).x() - WebMercator::toWorld(wgs84).x()) < 1e-12);
    QCOMPARE(drawnInGcj02.toWorld(gcj02), WebMercator::toWorld(gcj02));
    // fromScreen must invert toScreen through the shift at both corners and an off-centre point.
    for (const QPointF &screen : {QPointF(0, 0), QPointF(390, 844), QPointF(100, 700)}) {
        const LatLng there = drawnInWgs84.fromScreen(screen);
        const QPointF back = drawnInWgs84.toScreen(there);
        QVERIFY2(qAbs(back.x() - screen.x()) < 1e-3 && qAbs(back.y() - screen.y()) < 1e-3,
                 qPrintable(datumText(there)));
    }
}

STATION_TEST_MAIN(TstMapDatum)
#include "tst_map_datum.moc"
