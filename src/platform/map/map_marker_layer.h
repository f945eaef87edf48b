#pragma once

#include "platform/map/map_image_cache.h"
#include "platform/map/map_projection.h"
#include "platform/map/map_types.h"

#include <QFont>
#include <QImage>
#include <QList>

#include <vector>

class QPainter;

// The markers as drawn: each with its decoded picture, its size in points and
// its world position, built once per list so that a frame only places them.
// Every distinct picture of the list is also packed into one atlas, so that
// the scene graph draws all markers with one texture in one node.
class MapMarkerLayer
{
public:
    // One marker placed on the screen of a projection: the corners of its
    // picture (top left, top right, bottom left, bottom right) and where the
    // picture lies in the atlas, in atlas pixels.
    struct Placement
    {
        QPointF corners[4];
        QRect source;
    };

    MapMarkerLayer();

    // World positions are those of a map drawn in `drawnIn`.
    void setMarkers(const QList<MapMarker> &markers, MapImageCache &cache, qreal devicePixelRatio,
                    MapDatum drawnIn);
    void moveMarker(const QString &id, const LatLng &position, MapDatum drawnIn);

    // Draws the markers that reach into `area` (screen points of `projection`).
    void paint(QPainter *painter, const MapProjection &projection, const QRectF &area) const;
    // The markers that reach into `area`, in drawing order.
    void place(const MapProjection &projection, const QRectF &area, qreal devicePixelRatio,
               std::vector<Placement> &placements) const;
    // Every picture of the list, each with a transparent pixel around it.
    [[nodiscard]] const QImage &atlas() const { return m_atlas; }
    // The title window above a marker: its picture, and where the picture's
    // top left lies from the marker's position, in points.
    struct InfoWindow
    {
        QImage picture;
        QPoint offset;
    };
    // The title window of marker `id`; a null picture when it is not on the list.
    [[nodiscard]] InfoWindow infoWindow(const QString &id, const QString &title,
                                        qreal devicePixelRatio) const;

    // The topmost marker whose picture covers `screen`; -1 for none.
    [[nodiscard]] int markerAt(const QPointF &screen, const MapProjection &projection) const;
    [[nodiscard]] int indexOf(const QString &id) const;
    [[nodiscard]] QString idAt(int index) const { return m_sprites[size_t(index)].id; }
    [[nodiscard]] bool isDraggable(int index) const { return m_sprites[size_t(index)].draggable; }
    [[nodiscard]] QPointF worldAt(int index) const { return m_sprites[size_t(index)].world; }
    [[nodiscard]] qsizetype count() const { return qsizetype(m_sprites.size()); }

    // The pin drawn for a marker without a picture, at `devicePixelRatio`.
    [[nodiscard]] static QImage defaultPin(qreal devicePixelRatio);

private:
    struct Sprite
    {
        QString id;
        QPointF world;
        QImage image;
        QSizeF size;
        // The anchor in points from the picture's top left.
        QPointF anchor;
        double rotation = 0;
        bool draggable = false;
        // The farthest a point of the picture lies from the anchor, for culling.
        double reach = 0;
        QRect source;
    };

    [[nodiscard]] bool reaches(const Sprite &sprite, const QPointF &at, const QRectF &area) const;
    void packAtlas();

    std::vector<Sprite> m_sprites;
    QImage m_atlas;
    QImage m_pin;
    qreal m_pinRatio = 0;
    QFont m_titleFont;
};
