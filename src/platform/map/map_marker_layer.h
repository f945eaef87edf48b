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
class MapMarkerLayer
{
public:
    MapMarkerLayer();

    void setMarkers(const QList<MapMarker> &markers, MapImageCache &cache, qreal devicePixelRatio);
    void moveMarker(const QString &id, const LatLng &position);

    void paint(QPainter *painter, const MapProjection &projection) const;
    // The title window above marker `id`, when it is on the list.
    void paintInfoWindow(QPainter *painter, const MapProjection &projection, const QString &id,
                         const QString &title) const;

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
    };

    std::vector<Sprite> m_sprites;
    QImage m_pin;
    qreal m_pinRatio = 0;
    QFont m_titleFont;
};
