/*
 * Converts between latitude/longitude and a unit "world" square in Web Mercator, and between world
 * and screen points for one camera. The world square spans 0 to 1 on each axis, with y growing
 * southward; each datum overload first shifts the point into or out of the datum the map is drawn
 * in through Gcj02. MapProjection precomputes the camera's target in world units, the scale for
 * its zoom and the sine and cosine of its bearing, so each point conversion is a few
 * multiplications. The rectangle conversions carry a box's corners and return their upright
 * bounds.
 */
#include "map_projection.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace WebMercator {

QPointF toWorld(const LatLng &point)
{
    // Clamping keeps tan finite at the poles, where Mercator y would be infinite.
    const double latitude = std::clamp(point.latitude, -maxLatitude, maxLatitude);
    // Longitude -180 to 180 becomes x 0 to 1: longitude 0 gives 0.5.
    const double x = (point.longitude + 180.0) / 360.0;
    // asinh(tan φ) is ln(tan(π/4 + φ/2)) without its loss of precision near 0.
    const double y = 0.5 - std::asinh(std::tan(qDegreesToRadians(latitude))) / (2 * M_PI);
    return {x, y};
}

LatLng fromWorld(const QPointF &world)
{
    const double longitude = world.x() * 360.0 - 180.0;
    // The inverse of toWorld: y 0.5 gives latitude 0; y outside the square gives latitudes beyond
    // the clamp limit.
    const double latitude = qRadiansToDegrees(std::atan(std::sinh((0.5 - world.y()) * 2 * M_PI)));
    return {latitude, longitude};
}

double worldSize(double zoom)
{
    // Each zoom level doubles the world's size in points: zoom 1 is two tiles across.
    return tileSize * std::exp2(zoom);
}

double metresPerPoint(double latitude, double zoom)
{
    // The circumference at that latitude spread over the world's width; at latitude 60 the cosine
    // halves the value found at the equator.
    return 2 * M_PI * earthRadiusMetres * std::cos(qDegreesToRadians(latitude)) / worldSize(zoom);
}

QPointF toWorld(const LatLng &point, MapDatum drawnIn)
{
    return toWorld(Gcj02::toDatum(point, drawnIn));
}

LatLng fromWorld(const QPointF &world, MapDatum drawnIn)
{
    return Gcj02::fromDatum(fromWorld(world), drawnIn);
}

} // namespace WebMercator

MapProjection::MapProjection(const CameraPosition &camera, const QSizeF &viewport, MapDatum drawnIn)
    : m_camera(camera), m_datum(drawnIn), m_viewport(viewport),
      m_centre(viewport.width() / 2, viewport.height() / 2),
      m_targetWorld(WebMercator::toWorld(camera.target, drawnIn)),
      m_scale(WebMercator::worldSize(camera.zoom)), m_cos(std::cos(qDegreesToRadians(camera.bearing))),
      m_sin(std::sin(qDegreesToRadians(camera.bearing)))
{}

// Screen = centre + R(-bearing) · (world - target) · scale, y pointing down.
QPointF MapProjection::worldToScreen(const QPointF &world) const
{
    const double dx = (world.x() - m_targetWorld.x()) * m_scale;
    const double dy = (world.y() - m_targetWorld.y()) * m_scale;
    // With bearing 90 (cos 0, sin 1) a world point east of the target, dx > 0, lands above the
    // centre, at y = centre - dx.
    return {m_centre.x() + dx * m_cos + dy * m_sin, m_centre.y() - dx * m_sin + dy * m_cos};
}

QPointF MapProjection::screenToWorld(const QPointF &screen) const
{
    const double sx = screen.x() - m_centre.x();
    const double sy = screen.y() - m_centre.y();
    // Applies the inverse rotation, the transpose of the one in worldToScreen, before dividing out
    // the scale.
    const double dx = sx * m_cos - sy * m_sin;
    const double dy = sx * m_sin + sy * m_cos;
    return {m_targetWorld.x() + dx / m_scale, m_targetWorld.y() + dy / m_scale};
}

namespace {

// The upright box about a box's four corners carried by `to`.
template<typename Map> QRectF boundsCarried(const QRectF &box, Map to)
{
    const QPointF corners[] = {to(box.topLeft()), to(box.topRight()), to(box.bottomLeft()),
                               to(box.bottomRight())};
    // Starts from the first corner rather than infinities, so the bounds always contain a real
    // corner.
    double left = corners[0].x(), right = left, top = corners[0].y(), bottom = top;
    for (const QPointF &c : corners) {
        left = std::min(left, c.x());
        right = std::max(right, c.x());
        top = std::min(top, c.y());
        bottom = std::max(bottom, c.y());
    }
    // Under a bearing the result is larger than the carried box itself, holding all four of its
    // turned corners.
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

QRectF MapProjection::worldRectToScreen(const QRectF &world) const
{
    return boundsCarried(world, [this](QPointF p) { return worldToScreen(p); });
}

QRectF MapProjection::screenRectToWorld(const QRectF &screen) const
{
    return boundsCarried(screen, [this](QPointF p) { return screenToWorld(p); });
}
