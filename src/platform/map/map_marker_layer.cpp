#include "map_marker_layer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <cmath>

namespace {

constexpr double titlePadding = 8;
constexpr double titleMaxWidth = 220;
constexpr double titleGap = 4;
constexpr double titlePointer = 6;

} // namespace

MapMarkerLayer::MapMarkerLayer()
{
    m_titleFont.setPixelSize(14);
}

QImage MapMarkerLayer::defaultPin(qreal devicePixelRatio)
{
    const QSizeF points(22, 32);
    QImage image((points * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(devicePixelRatio, devicePixelRatio);
    QPainterPath pin;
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

void MapMarkerLayer::setMarkers(const QList<MapMarker> &markers, MapImageCache &cache, qreal devicePixelRatio)
{
    if (m_pinRatio != devicePixelRatio) {
        m_pin = defaultPin(devicePixelRatio);
        m_pinRatio = devicePixelRatio;
    }
    m_sprites.clear();
    m_sprites.reserve(size_t(markers.size()));
    for (const MapMarker &marker : markers) {
        Sprite sprite;
        sprite.id = marker.id;
        sprite.world = WebMercator::toWorld(marker.position);
        if (!marker.iconPng.isEmpty())
            sprite.image = cache.fromBytes(marker.iconPng);
        else if (!marker.iconPath.isEmpty())
            sprite.image = cache.fromPath(marker.iconPath);
        if (sprite.image.isNull())
            sprite.image = m_pin;
        sprite.size = QSizeF(sprite.image.size()) / devicePixelRatio;
        sprite.anchor = QPointF(marker.anchorX * sprite.size.width(), marker.anchorY * sprite.size.height());
        sprite.rotation = std::fmod(marker.rotation, 360.0);
        sprite.draggable = marker.draggable;
        const double farX = std::max(sprite.anchor.x(), sprite.size.width() - sprite.anchor.x());
        const double farY = std::max(sprite.anchor.y(), sprite.size.height() - sprite.anchor.y());
        sprite.reach = std::hypot(farX, farY);
        m_sprites.push_back(std::move(sprite));
    }
}

void MapMarkerLayer::moveMarker(const QString &id, const LatLng &position)
{
    const int index = indexOf(id);
    if (index >= 0)
        m_sprites[size_t(index)].world = WebMercator::toWorld(position);
}

int MapMarkerLayer::indexOf(const QString &id) const
{
    for (size_t i = 0; i < m_sprites.size(); ++i) {
        if (m_sprites[i].id == id)
            return int(i);
    }
    return -1;
}

void MapMarkerLayer::paint(QPainter *painter, const MapProjection &projection) const
{
    const QRectF view(QPointF(0, 0), projection.viewport());
    const QTransform base = painter->transform();
    // Unturned pictures go on whole device pixels: a plain copy, no resampling.
    const double ratio = painter->deviceTransform().m11() > 0 ? painter->deviceTransform().m11() : 1.0;
    for (const Sprite &sprite : m_sprites) {
        const QPointF at = projection.worldToScreen(sprite.world);
        if (at.x() < view.left() - sprite.reach || at.x() > view.right() + sprite.reach ||
            at.y() < view.top() - sprite.reach || at.y() > view.bottom() + sprite.reach)
            continue;
        if (sprite.rotation == 0) {
            const QPointF topLeft = at - sprite.anchor;
            const QPointF snapped(std::round(topLeft.x() * ratio) / ratio,
                                  std::round(topLeft.y() * ratio) / ratio);
            painter->drawImage(QRectF(snapped, sprite.size), sprite.image);
        } else {
            QTransform turn = QTransform::fromTranslate(at.x(), at.y());
            turn.rotate(sprite.rotation);
            painter->setTransform(turn * base);
            painter->drawImage(QRectF(-sprite.anchor, sprite.size), sprite.image);
            painter->setTransform(base);
        }
    }
}

int MapMarkerLayer::markerAt(const QPointF &screen, const MapProjection &projection) const
{
    for (size_t i = m_sprites.size(); i-- > 0;) {
        const Sprite &sprite = m_sprites[i];
        const QPointF at = projection.worldToScreen(sprite.world);
        QTransform toPicture;
        toPicture.rotate(-sprite.rotation);
        const QPointF local = toPicture.map(screen - at) + sprite.anchor;
        if (QRectF(QPointF(0, 0), sprite.size).contains(local))
            return int(i);
    }
    return -1;
}

void MapMarkerLayer::paintInfoWindow(QPainter *painter, const MapProjection &projection, const QString &id,
                                     const QString &title) const
{
    const int index = indexOf(id);
    if (index < 0 || title.isEmpty())
        return;
    const Sprite &sprite = m_sprites[size_t(index)];
    const QPointF at = projection.worldToScreen(sprite.world);

    const QFontMetricsF metrics(m_titleFont);
    const QRectF text = metrics.boundingRect(QRectF(0, 0, titleMaxWidth, 1e4), Qt::TextWordWrap, title);
    const QSizeF box(text.width() + 2 * titlePadding, text.height() + 2 * titlePadding);
    const double bottom = at.y() - sprite.anchor.y() - titleGap - titlePointer;
    const QRectF frame(at.x() - box.width() / 2, bottom - box.height(), box.width(), box.height());

    QPainterPath shape;
    shape.addRoundedRect(frame, 6, 6);
    QPainterPath pointer;
    pointer.moveTo(at.x() - titlePointer, bottom);
    pointer.lineTo(at.x(), bottom + titlePointer);
    pointer.lineTo(at.x() + titlePointer, bottom);
    pointer.closeSubpath();
    shape = shape.united(pointer);

    painter->save();
    painter->setPen(QPen(QColor::fromRgba(0xFFDDDDDDu), 1));
    painter->setBrush(Qt::white);
    painter->drawPath(shape);
    painter->setPen(QColor::fromRgba(0xFF333333u));
    painter->setFont(m_titleFont);
    painter->drawText(frame.adjusted(titlePadding, titlePadding, -titlePadding, -titlePadding),
                      Qt::TextWordWrap | Qt::AlignHCenter | Qt::AlignVCenter, title);
    painter->restore();
}
