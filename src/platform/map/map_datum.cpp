/*
 * Converts positions between WGS-84 and GCJ-02 and keeps no state. The forward direction checks
 * the bounding box first. shiftAt then evaluates two series of the offset from 105°E, 35°N and
 * turns those lengths into degrees with the ellipsoid's radii of curvature at the point's
 * latitude. The inverse has no formula of its own: it calls the forward direction again and again
 * and corrects its guess each time. toDatum and fromDatum choose between conversion and identity
 * by the datum asked for.
 */
#include "map_datum.h"

#include <QtMath>

#include <cmath>

namespace {

// The ellipsoid the shift was published on (Krasovsky 1940).
constexpr double semiMajorAxis = 6378245.0;
constexpr double eccentricitySquared = 0.00669342162296594323;

double latitudeOffset(double x, double y)
{
    double offset = -100.0 + 2.0 * x + 3.0 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::abs(x));
    offset += (20.0 * std::sin(6.0 * x * M_PI) + 20.0 * std::sin(2.0 * x * M_PI)) * 2.0 / 3.0;
    offset += (20.0 * std::sin(y * M_PI) + 40.0 * std::sin(y / 3.0 * M_PI)) * 2.0 / 3.0;
    offset += (160.0 * std::sin(y / 12.0 * M_PI) + 320.0 * std::sin(y * M_PI / 30.0)) * 2.0 / 3.0;
    return offset;
}

double longitudeOffset(double x, double y)
{
    double offset = 300.0 + x + 2.0 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::abs(x));
    offset += (20.0 * std::sin(6.0 * x * M_PI) + 20.0 * std::sin(2.0 * x * M_PI)) * 2.0 / 3.0;
    offset += (20.0 * std::sin(x * M_PI) + 40.0 * std::sin(x / 3.0 * M_PI)) * 2.0 / 3.0;
    offset += (150.0 * std::sin(x / 12.0 * M_PI) + 300.0 * std::sin(x / 30.0 * M_PI)) * 2.0 / 3.0;
    return offset;
}

// The shift at a WGS-84 point, in degrees.
LatLng shiftAt(const LatLng &wgs84)
{
    const double x = wgs84.longitude - 105.0;
    const double y = wgs84.latitude - 35.0;
    const double radLatitude = qDegreesToRadians(wgs84.latitude);
    const double sine = std::sin(radLatitude);
    const double magic = 1 - eccentricitySquared * sine * sine;
    const double sqrtMagic = std::sqrt(magic);
    // Dividing by the meridian radius a(1−e²)/(1−e²sin²φ)^1.5, times π/180, turns the latitude
    // offset from a length into degrees.
    const double dLatitude = (latitudeOffset(x, y) * 180.0) /
                             ((semiMajorAxis * (1 - eccentricitySquared)) / (magic * sqrtMagic) * M_PI);
    // The longitude offset is divided likewise by the parallel's radius: the prime-vertical radius
    // a/√(1−e²sin²φ) times cos φ.
    const double dLongitude =
        (longitudeOffset(x, y) * 180.0) / (semiMajorAxis / sqrtMagic * std::cos(radLatitude) * M_PI);
    return {dLatitude, dLongitude};
}

} // namespace

namespace Gcj02 {

bool isShifted(const LatLng &point)
{
    return point.longitude >= 72.004 && point.longitude <= 137.8347 && point.latitude >= 0.8293 &&
           point.latitude <= 55.8271;
}

LatLng fromWgs84(const LatLng &wgs84)
{
    if (!isShifted(wgs84))
        return wgs84;
    const LatLng shift = shiftAt(wgs84);
    return {wgs84.latitude + shift.latitude, wgs84.longitude + shift.longitude};
}

LatLng toWgs84(const LatLng &gcj02)
{
    // Outside the box both datums agree, so the point comes back unchanged with no iteration.
    if (!isShifted(gcj02))
        return gcj02;
    // The shift changes by a few thousandths of a degree per degree, so each
    // step gains over two digits: four steps go below 1e-9°.
    LatLng wgs84 = gcj02;
    for (int step = 0; step < 4; ++step) {
        const LatLng there = fromWgs84(wgs84);
        // Each step moves the guess by how far its forward image misses the target: landing 0.002°
        // north of it lowers the guess by 0.002°.
        wgs84.latitude += gcj02.latitude - there.latitude;
        wgs84.longitude += gcj02.longitude - there.longitude;
    }
    return wgs84;
}

LatLng toDatum(const LatLng &gcj02, MapDatum datum)
{
    return datum == MapDatum::Wgs84 ? toWgs84(gcj02) : gcj02;
}

LatLng fromDatum(const LatLng &point, MapDatum datum)
{
    return datum == MapDatum::Wgs84 ? fromWgs84(point) : point;
}

} // namespace Gcj02
