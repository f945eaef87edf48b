#pragma once

#include "platform/map/map_image_cache.h"
#include "platform/map/map_projection.h"
#include "platform/map/map_types.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>

#include <vector>

class QPainter;

// The lines as drawn: world points (great circles already divided into short
// steps), their bounds and decoded textures, built once per list. A frame
// draws only the parts of segments inside the view, so that a line far
// outside it at a high zoom costs nothing.
class MapLineLayer
{
public:
    void setPolylines(const QList<MapPolyline> &lines, MapImageCache &cache, qreal devicePixelRatio);
    void paint(QPainter *painter, const MapProjection &projection) const;

    [[nodiscard]] qsizetype count() const { return qsizetype(m_shapes.size()); }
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

    void paintSolid(QPainter *painter, const Shape &shape, const std::vector<QPointF> &screen,
                    const QRectF &clip) const;
    void paintDots(QPainter *painter, const Shape &shape, const std::vector<QPointF> &screen,
                   const QRectF &clip) const;
    void paintTextured(QPainter *painter, const Shape &shape, const std::vector<QPointF> &screen,
                       const QRectF &clip) const;

    std::vector<Shape> m_shapes;
    qreal m_ratio = 1;
};
