/*
 * Turns a list of markers into sprites, each with a picture, a size and anchor in points and a
 * world position, then packs each distinct picture into one atlas. setMarkers fills the sprites
 * and ends with packAtlas, which writes the atlas rectangle that place later hands out for each
 * sprite. Each frame, paint (through a QPainter) or place (as corners for the scene graph)
 * projects each sprite's world point and skips those whose reach misses the area. markerAt and
 * infoWindow work from the same sprites. The order of m_sprites is the drawing order, so a later
 * marker lies on top of an earlier one.
 */
#include "map_marker_layer.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Sizes of the title window, in points.
constexpr double titlePadding = 8;
constexpr double titleMaxWidth = 220;
constexpr double titleGap = 4;
constexpr double titlePointer = 6;
// The widest a shelf of the atlas grows before a new one starts, in pixels; a single picture wider
// than this still gets a shelf of its own.
constexpr int atlasWidth = 1024;

// Unturned pictures go on whole device pixels: a plain copy, no resampling.
QPointF snappedTopLeft(const QPointF &topLeft, double ratio)
{
    // With ratio 2, x = 10.3 gives round(20.6) = 21 device pixels, that is 10.5 points.
    return {std::round(topLeft.x() * ratio) / ratio, std::round(topLeft.y() * ratio) / ratio};
}

} // namespace

MapMarkerLayer::MapMarkerLayer()
{
    // The title font, measured and drawn by infoWindow only.
    m_titleFont.setPixelSize(14);
}

// The pin is drawn in points on a painter scaled by the ratio, so at ratio 1.5 the 22 × 32 point
// pin fills 33 × 48 pixels. The image keeps ratio 1; setMarkers turns its pixels back into points
// itself.
QImage MapMarkerLayer::defaultPin(qreal devicePixelRatio)
{
    const QSizeF points(22, 32);
    QImage image((points * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    QPainterPath pin;
    // Tip at the bottom centre, one curve up to the left of the head, a half circle over its top,
    // and the mirrored curve back down to the tip.
    pin.moveTo(11, 31);
    pin.cubicTo(4, 21, 1, 16, 1, 11);
    pin.arcTo(QRectF(1, 1, 20, 20), 180, -180);
    pin.cubicTo(21, 16, 18, 21, 11, 31);
    painter.setPen(QPen(QColor::fromRgba(0xFFB71C1Cu), 1));
    painter.setBrush(QColor::fromRgba(0xFFF44336u));
    painter.drawPath(pin);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(11, 11), 4, 4);
    return image;
}

void MapMarkerLayer::setMarkers(const QList<MapMarker> &markers, MapImageCache &cache, qreal devicePixelRatio,
                                MapDatum drawnIn)
{
    // m_pinRatio starts at 0, so the first call always draws the pin; later calls redraw it only
    // when the ratio changes.
    if (m_pinRatio != devicePixelRatio) {
        m_pin = defaultPin(devicePixelRatio);
        m_pinRatio = devicePixelRatio;
    }
    m_sprites.clear();
    m_sprites.reserve(size_t(markers.size()));
    for (const MapMarker &marker : markers) {
        Sprite sprite;
        sprite.id = marker.id;
        sprite.world = WebMercator::toWorld(marker.position, drawnIn);
        // PNG bytes win over a path; a picture that fails to decode, or no picture at all, falls
        // back to the shared pin.
        if (!marker.iconPng.isEmpty())
            sprite.image = cache.fromBytes(marker.iconPng);
        else if (!marker.iconPath.isEmpty())
            sprite.image = cache.fromPath(marker.iconPath);
        if (sprite.image.isNull())
            sprite.image = m_pin;
        // The size in points is the picture's pixels over the ratio, which is why every picture
        // must be decoded at the ratio given here.
        sprite.size = QSizeF(sprite.image.size()) / devicePixelRatio;
        // The anchor is given as a fraction of the picture: anchorX 0.5 on a 22 point wide pin
        // puts it at 11 points.
        sprite.anchor = QPointF(marker.anchorX * sprite.size.width(), marker.anchorY * sprite.size.height());
        // fmod keeps the sign: 370 becomes 10 and -30 stays -30; paint and place test for exactly
        // 0 to choose the unturned path.
        sprite.rotation = std::fmod(marker.rotation, 360.0);
        sprite.draggable = marker.draggable;
        const double farX = std::max(sprite.anchor.x(), sprite.size.width() - sprite.anchor.x());
        const double farY = std::max(sprite.anchor.y(), sprite.size.height() - sprite.anchor.y());
        // The distance from the anchor to the farthest corner. The picture turns about its anchor,
        // so this bounds it at any rotation: a 22 × 32 pin anchored at (11, 32) gives hypot(11,
        // 32) ≈ 33.8 points.
        sprite.reach = std::hypot(farX, farY);
        m_sprites.push_back(std::move(sprite));
    }
    packAtlas();
}

// Shelves of pictures, tallest first, each row at most atlasWidth wide. A
// picture keeps a pixel of space on each side, so that filtering at its edge
// takes nothing from its neighbour.
void MapMarkerLayer::packAtlas()
{
    // Keyed by QImage::cacheKey, so a picture shared by several sprites, such as the default pin,
    // is packed once and all of them point at the same rectangle.
    QHash<qint64, QRect> placed;
    std::vector<const Sprite *> distinct;
    for (const Sprite &sprite : m_sprites) {
        if (!placed.contains(sprite.image.cacheKey())) {
            placed.insert(sprite.image.cacheKey(), QRect());
            distinct.push_back(&sprite);
        }
    }
    std::sort(distinct.begin(), distinct.end(),
              [](const Sprite *a, const Sprite *b) { return a->image.height() > b->image.height(); });
    QPoint next(0, 0);
    int shelf = 0;
    int width = 0;
    for (const Sprite *sprite : distinct) {
        const QSize cell = sprite->image.size() + QSize(2, 2);
        // A new shelf starts only when the current one already holds a picture, so a picture wider
        // than the limit lands alone at x = 0 and widens the atlas. Cells 600 and 500 wide: the
        // second does not fit after 600, so it moves down by the first shelf's height.
        if (next.x() > 0 && next.x() + cell.width() > atlasWidth) {
            next = QPoint(0, next.y() + shelf);
            shelf = 0;
        }
        // The picture sits one pixel in from its cell's top left, leaving the transparent border
        // the cell's extra 2 × 2 pixels made room for.
        placed[sprite->image.cacheKey()] = QRect(next + QPoint(1, 1), sprite->image.size());
        next.rx() += cell.width();
        shelf = std::max(shelf, cell.height());
        width = std::max(width, next.x());
    }
    m_atlas = QImage();
    // An empty list leaves a null atlas, and each sprite's source stays an empty rectangle.
    if (distinct.empty())
        return;
    m_atlas = QImage(width, next.y() + shelf, QImage::Format_ARGB32_Premultiplied);
    m_atlas.fill(Qt::transparent);
    QPainter painter(&m_atlas);
    // Source mode writes each picture's pixels as they are instead of blending them over the fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const Sprite *sprite : distinct)
        painter.drawImage(placed.value(sprite->image.cacheKey()).topLeft(), sprite->image);
    painter.end();
    for (Sprite &sprite : m_sprites)
        sprite.source = placed.value(sprite.image.cacheKey());
}

// An unknown id is ignored. Only the world position changes; the picture and its atlas rectangle
// stay as setMarkers left them.
void MapMarkerLayer::moveMarker(const QString &id, const LatLng &position, MapDatum drawnIn)
{
    const int index = indexOf(id);
    if (index >= 0)
        m_sprites[size_t(index)].world = WebMercator::toWorld(position, drawnIn);
}

// A linear search returning the first match, so with duplicate ids only the first marker is found.
int MapMarkerLayer::indexOf(const QString &id) const
{
    for (size_t i = 0; i < m_sprites.size(); ++i) {
        if (m_sprites[i].id == id)
            return int(i);
    }
    return -1;
}

// The area is widened by the sprite's reach on every side. The test is generous: a turned picture
// near a corner may pass without covering any of the area.
bool MapMarkerLayer::reaches(const Sprite &sprite, const QPointF &at, const QRectF &area) const
{
    return at.x() >= area.left() - sprite.reach && at.x() <= area.right() + sprite.reach &&
           at.y() >= area.top() - sprite.reach && at.y() <= area.bottom() + sprite.reach;
}

void MapMarkerLayer::paint(QPainter *painter, const MapProjection &projection, const QRectF &area) const
{
    // Kept so that each turned sprite can put back the painter's own transform and the next sprite
    // is not drawn in the turned frame.
    const QTransform base = painter->transform();
    // Unturned pictures go on whole device pixels: a plain copy, no resampling.
    const double ratio = painter->deviceTransform().m11() > 0 ? painter->deviceTransform().m11() : 1.0;
    // Sprites are drawn in list order, which markerAt mirrors when it searches from the end.
    for (const Sprite &sprite : m_sprites) {
        const QPointF at = projection.worldToScreen(sprite.world);
        if (!reaches(sprite, at, area))
            continue;
        if (sprite.rotation == 0) {
            painter->drawImage(QRectF(snappedTopLeft(at - sprite.anchor, ratio), sprite.size), sprite.image);
        } else {
            // Moves the origin to the anchor's screen point and turns about it; the picture is
            // then drawn with its anchor at that origin.
            QTransform turn = QTransform::fromTranslate(at.x(), at.y());
            turn.rotate(sprite.rotation);
            painter->setTransform(turn * base);
            painter->drawImage(QRectF(-sprite.anchor, sprite.size), sprite.image);
            painter->setTransform(base);
        }
    }
}

void MapMarkerLayer::place(const MapProjection &projection, const QRectF &area, qreal devicePixelRatio,
                           std::vector<Placement> &placements) const
{
    // The list is rebuilt from scratch on each call, so the caller may reuse one vector across
    // frames.
    placements.clear();
    for (const Sprite &sprite : m_sprites) {
        const QPointF at = projection.worldToScreen(sprite.world);
        if (!reaches(sprite, at, area))
            continue;
        Placement placement;
        placement.source = sprite.source;
        const QRectF box(QPointF(0, 0), sprite.size);
        const QPointF corners[4] = {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()};
        if (sprite.rotation == 0) {
            // Snaps with the ratio passed in rather than one read from a painter, matching paint's
            // unturned case.
            const QPointF topLeft = snappedTopLeft(at - sprite.anchor, devicePixelRatio);
            for (int i = 0; i < 4; ++i)
                placement.corners[i] = topLeft + corners[i];
        } else {
            QTransform turn = QTransform::fromTranslate(at.x(), at.y());
            turn.rotate(sprite.rotation);
            for (int i = 0; i < 4; ++i)
                placement.corners[i] = turn.map(corners[i] - sprite.anchor);
        }
        placements.push_back(placement);
    }
}

int MapMarkerLayer::markerAt(const QPointF &screen, const MapProjection &projection) const
{
    // Searches from the last sprite down, since the last drawn lies on top.
    for (size_t i = m_sprites.size(); i-- > 0;) {
        const Sprite &sprite = m_sprites[i];
        const QPointF at = projection.worldToScreen(sprite.world);
        QTransform toPicture;
        toPicture.rotate(-sprite.rotation);
        // Undoes the turn and moves the point into the picture's own frame. Unturned, anchor (11,
        // 32), marker at (100, 200): a tap at (105, 190) gives (5, -10) + (11, 32) = (16, 22),
        // inside a 22 × 32 picture.
        const QPointF local = toPicture.map(screen - at) + sprite.anchor;
        if (QRectF(QPointF(0, 0), sprite.size).contains(local))
            return int(i);
    }
    return -1;
}

MapMarkerLayer::InfoWindow MapMarkerLayer::infoWindow(const QString &id, const QString &title,
                                                      qreal devicePixelRatio) const
{
    const int index = indexOf(id);
    // An unknown marker or an empty title gives a null picture and a zero offset.
    if (index < 0 || title.isEmpty())
        return {};
    const Sprite &sprite = m_sprites[size_t(index)];

    // Drawn about the marker's position at (0, 0).
    const QFontMetricsF metrics(m_titleFont);
    // Lays the title out at most titleMaxWidth wide, wrapping words; the height of 1e4 only leaves
    // room for any number of lines.
    const QRectF text = metrics.boundingRect(QRectF(0, 0, titleMaxWidth, 1e4), Qt::TextWordWrap, title);
    const QSizeF box(text.width() + 2 * titlePadding, text.height() + 2 * titlePadding);
    // The frame's bottom sits above the picture's top (at -anchor.y when unturned) by the gap plus
    // the pointer: anchor y 32 gives -32 - 4 - 6 = -42.
    const double bottom = -sprite.anchor.y() - titleGap - titlePointer;
    const QRectF frame(-box.width() / 2, bottom - box.height(), box.width(), box.height());

    QPainterPath shape;
    shape.addRoundedRect(frame, 6, 6);
    QPainterPath pointer;
    pointer.moveTo(-titlePointer, bottom);
    pointer.lineTo(0, bottom + titlePointer);
    pointer.lineTo(titlePointer, bottom);
    pointer.closeSubpath();
    // Uniting the frame and the pointer gives one outline, so the pen draws no line between them.
    shape = shape.united(pointer);

    // Whole points around the shape and its pen, so that the picture sits on whole pixels.
    const QRectF bounds = shape.boundingRect().adjusted(-1, -1, 1, 1);
    const QRect outer(QPoint(int(std::floor(bounds.left())), int(std::floor(bounds.top()))),
                      QPoint(int(std::ceil(bounds.right())), int(std::ceil(bounds.bottom()))));
    InfoWindow window;
    window.offset = outer.topLeft();
    window.picture =
        QImage((QSizeF(outer.size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // With the ratio set on the picture, the painter below works in points while the picture keeps
    // device pixels.
    window.picture.setDevicePixelRatio(devicePixelRatio);
    window.picture.fill(Qt::transparent);
    QPainter painter(&window.picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Moves the shape, which is laid out about the marker's position, into the picture, whose top
    // left is at offset.
    painter.translate(-QPointF(outer.topLeft()));
    painter.setPen(QPen(QColor::fromRgba(0xFFDDDDDDu), 1));
    painter.setBrush(Qt::white);
    painter.drawPath(shape);
    painter.setPen(QColor::fromRgba(0xFF333333u));
    painter.setFont(m_titleFont);
    painter.drawText(frame.adjusted(titlePadding, titlePadding, -titlePadding, -titlePadding),
                     Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter, title);
    return window;
}
