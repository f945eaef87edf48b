#pragma once

#include "platform/map/map_image_cache.h"
#include "platform/map/map_projection.h"
#include "platform/map/map_types.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>

#include <optional>
#include <vector>

class QPainter;

// The lines as drawn: world points (great circles already divided into short
// steps), their bounds and decoded textures, built once per list. Only the
// parts of segments inside the area asked for are drawn or turned into
// triangles, so that a line far outside the view at a high zoom costs nothing.
class MapLineLayer
{
public:
    enum class Kind { Solid, Dotted, Textured };
    // A corner of a triangle in screen points, with its place in the line's
    // picture: the texture (repeating along the line) or the dot.
    struct Vertex
    {
        float x, y, u, v;
    };

    // World points are those of a map drawn in `drawnIn`.
    void setPolylines(const QList<MapPolyline> &lines, MapImageCache &cache, qreal devicePixelRatio,
                      MapDatum drawnIn);

    [[nodiscard]] qsizetype count() const { return qsizetype(m_shapes.size()); }
    [[nodiscard]] Kind kind(qsizetype index) const;
    [[nodiscard]] QColor color(qsizetype index) const { return m_shapes[size_t(index)].color; }
    // The picture a dotted or textured line's triangles take their colours from.
    [[nodiscard]] QImage picture(qsizetype index) const;
    // The screen box the line covers, its width included.
    [[nodiscard]] QRectF screenBounds(qsizetype index, const MapProjection &projection) const;
    // Draws the part of the line inside `area` (screen points of `projection`).
    void paint(QPainter *painter, qsizetype index, const MapProjection &projection, const QRectF &area) const;
    // The same part as triangles, three vertices each.
    void triangles(qsizetype index, const MapProjection &projection, const QRectF &area,
                   std::vector<Vertex> &out) const;
    // Points a geodesic line between a and b is drawn through, a and b included.
    [[nodiscard]] static QList<LatLng> greatCircle(const LatLng &a, const LatLng &b);

private:
    struct Shape
    {
        std::vector<QPointF> world;
        QRectF bounds;
        double width = 0;
        QColor color;
        QImage texture;
        // The texture repeated along the line.
        QImage strip;
        bool dotted = false;
        // One dot, drawn at device pixels.
        QImage dot;
    };

    [[nodiscard]] static std::vector<QPointF> project(const Shape &shape, const MapProjection &projection);
    // The line's points on screen and the area it is drawn in (`area` widened
    // by its width), or nothing when it lies wholly outside.
    struct OnScreen
    {
        std::vector<QPointF> points;
        QRectF clip;
    };
    [[nodiscard]] std::optional<OnScreen> onScreen(qsizetype index, const MapProjection &projection,
                                                   const QRectF &area) const;
    static void solidTriangles(const Shape &shape, const std::vector<QPointF> &screen, const QRectF &clip,
                               std::vector<Vertex> &out);
    void dotTriangles(const Shape &shape, const std::vector<QPointF> &screen, const QRectF &clip,
                      std::vector<Vertex> &out) const;
    static void texturedTriangles(const Shape &shape, const std::vector<QPointF> &screen, const QRectF &clip,
                                  std::vector<Vertex> &out);
    void paintSolid(QPainter *painter, const Shape &shape, const std::vector<QPointF> &screen,
                    const QRectF &clip) const;
    void paintDots(QPainter *painter, const Shape &shape, const std::vector<QPointF> &screen,
                   const QRectF &clip) const;
    void paintTextured(QPainter *painter, const Shape &shape, const std::vector<QPointF> &screen,
                       const QRectF &clip) const;

    std::vector<Shape> m_shapes;
    qreal m_ratio = 1;
};
