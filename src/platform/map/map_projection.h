#pragma once

#include "platform/map/map_datum.h"
#include "platform/map/map_types.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Web Mercator. World coordinates run from 0 to 1: x eastwards from 180° W,
// y southwards from the northern edge (85.05° N).
namespace WebMercator {
constexpr double tileSize = 256;
constexpr double maxLatitude = 85.051128779806592;
constexpr double earthRadiusMetres = 6378137.0;

[[nodiscard]] QPointF toWorld(const LatLng &point);
[[nodiscard]] LatLng fromWorld(const QPointF &world);
// Points across the whole world at `zoom`.
[[nodiscard]] double worldSize(double zoom);
// Metres on the ground per point at `latitude` and `zoom`.
[[nodiscard]] double metresPerPoint(double latitude, double zoom);
// Where an app position lies on a map drawn in `drawnIn`, and back.
[[nodiscard]] QPointF toWorld(const LatLng &point, MapDatum drawnIn);
[[nodiscard]] LatLng fromWorld(const QPointF &world, MapDatum drawnIn);
} // namespace WebMercator

// One camera on a view of a given size, frozen: the centre of the view shows
// the target, the bearing points up. Screen points are in the view's points
// from its top left. The camera and the positions are the app's (GCJ-02);
// world coordinates are those of the map's drawing datum, the datum of its
// tiles, so that toScreen and fromScreen shift and shift back.
class MapProjection
{
public:
    MapProjection(const CameraPosition &camera, const QSizeF &viewport, MapDatum drawnIn = MapDatum::Gcj02);

    [[nodiscard]] QPointF worldToScreen(const QPointF &world) const;
    [[nodiscard]] QPointF screenToWorld(const QPointF &screen) const;
    [[nodiscard]] QPointF toScreen(const LatLng &point) const { return worldToScreen(toWorld(point)); }
    [[nodiscard]] LatLng fromScreen(const QPointF &screen) const { return fromWorld(screenToWorld(screen)); }
    [[nodiscard]] QPointF toWorld(const LatLng &point) const { return WebMercator::toWorld(point, m_datum); }
    [[nodiscard]] LatLng fromWorld(const QPointF &world) const
    {
        return WebMercator::fromWorld(world, m_datum);
    }
    // The screen box around a box of world coordinates (larger when rotated).
    [[nodiscard]] QRectF worldRectToScreen(const QRectF &world) const;
    // The box of world coordinates a screen box covers (larger when rotated).
    [[nodiscard]] QRectF screenRectToWorld(const QRectF &screen) const;

    [[nodiscard]] const CameraPosition &camera() const { return m_camera; }
    [[nodiscard]] MapDatum datum() const { return m_datum; }
    [[nodiscard]] QSizeF viewport() const { return m_viewport; }
    [[nodiscard]] QPointF centre() const { return m_centre; }
    // Points per world unit.
    [[nodiscard]] double scale() const { return m_scale; }

private:
    CameraPosition m_camera;
    MapDatum m_datum;
    QSizeF m_viewport;
    QPointF m_centre;
    QPointF m_targetWorld;
    double m_scale = 0;
    double m_cos = 1;
    double m_sin = 0;
};
