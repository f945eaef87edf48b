/*
 * Draws the staff maps' marker pictures at a device pixel ratio, turning point sizes into device
 * pixels and painting semi-bold text onto transparent canvases. stopBackground picks an asset
 * path, stopBackgroundImage decodes it, and stopIcon and centredOnBackground put text over it
 * through numbered. legLabelMarker chains distanceText, legLabel and png. The helpers share no
 * state.
 */
#include "app/utils/marker_images.h"

#include "app/utils/ui_util.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace MarkerImages {

namespace {

// Points times the ratio, rounded and kept at least 1 pixel: 14 at ratio 3.0 gives 42 px.
QFont markerFont(qreal pixelRatio, int fontSize = 14)
{
    QFont font;
    font.setPixelSize(qMax(1, qRound(fontSize * pixelRatio)));
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

QString distanceText(qint64 metres)
{
    if (metres == 0)
        return {};
    if (metres < 1000)
        return QString::number(double(metres), 'f', 1) + u"m"_s;
    return QString::number(double(metres) / 1000.0, 'f', 1) + u"km"_s;
}

QString stopBackground(std::optional<qint64> scheduleType)
{
    const qint64 type = scheduleType.value_or(1);
    const QString colour = type == 2 || type == 3 ? u"orange"_s : type == 4 ? u"green"_s : u"blue"_s;
    return u"assets/public/%1_marker_bg.png"_s.arg(colour);
}

QImage stopBackgroundImage(const QString &asset, qreal pixelRatio)
{
    return UIUtil::getImage(asset, 25, pixelRatio);
}

int stopTextX(int number, qreal pixelRatio)
{
    // One digit starts 7 points in, scaled, which is 21 px at ratio 3.0. More digits start at a
    // fixed 4 device pixels at any ratio.
    return number < 10 ? int(7 * pixelRatio) : 4;
}

QImage numbered(const QImage &background, int size, qreal pixelRatio, const QString &text, QPointF origin,
                int fontSize, const QColor &colour)
{
    // The side is truncated and kept at least 1: 25 points at ratio 2.75 gives 68 px.
    const int side = qMax(1, int(size * pixelRatio));
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The background is drawn unscaled from the corner, so it must already be at device size. A
    // null image leaves only the text.
    if (!background.isNull())
        painter.drawImage(QPointF(0, 0), background);
    painter.setFont(markerFont(pixelRatio, fontSize));
    painter.setPen(colour);
    painter.drawText(QRectF(origin, QSizeF(size * pixelRatio, side)),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.end();
    return canvas;
}

QImage centredOnBackground(const QImage &background, int size, qreal pixelRatio, const QString &text,
                           qreal top, int fontSize)
{
    // Room is the background's width in device pixels (the square's side without one) minus 2
    // points per side: a 60 px pin at ratio 3.0 leaves 48.
    const qreal room = (background.isNull() ? size * pixelRatio : background.width()) - 4 * pixelRatio;
    int fitting = fontSize;
    qreal width = QFontMetricsF(markerFont(pixelRatio, fitting)).horizontalAdvance(text);
    // Shrinks one point at a time and stops at 8 even if the text still does not fit.
    while (width > room && fitting > 8)
        width = QFontMetricsF(markerFont(pixelRatio, --fitting)).horizontalAdvance(text);
    const qreal left = ((background.isNull() ? size * pixelRatio : background.width()) - width) / 2;
    return numbered(background, size, pixelRatio, text, QPointF(qMax(0.0, left), top), fitting);
}

QImage stopIcon(const QImage &background, int number, qreal pixelRatio)
{
    return numbered(background, 25, pixelRatio, QString::number(number),
                    QPointF(stopTextX(number, pixelRatio), 2 * pixelRatio));
}

QImage legLabel(const QString &text, qreal pixelRatio)
{
    QImage canvas(qMax(1, int(125 * pixelRatio)), qMax(1, int(22 * pixelRatio)),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    // Empty text, which distanceText gives for 0 metres, still returns the full-size transparent
    // canvas.
    if (text.isEmpty())
        return canvas;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(markerFont(pixelRatio));
    painter.setPen(QColor::fromRgba(0xFFFF5722u));
    // The box starts 6 points in but keeps the full 125-point width, so the centred text sits 6
    // points right of the canvas's middle.
    const QRectF box(6 * pixelRatio, 2 * pixelRatio, 125 * pixelRatio, canvas.height());
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
    painter.end();
    return canvas;
}

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

LatLng midpoint(const LatLng &a, const LatLng &b)
{
    return {(a.latitude + b.latitude) / 2, (a.longitude + b.longitude) / 2};
}

MapMarker legLabelMarker(const QString &id, const LatLng &from, const LatLng &to, qint64 metres,
                         qreal pixelRatio, double anchorY)
{
    MapMarker marker;
    marker.id = id;
    marker.position = midpoint(from, to);
    marker.anchorX = 0.5;
    marker.anchorY = anchorY;
    marker.infoWindowEnabled = false;
    marker.iconPng = png(legLabel(distanceText(metres), pixelRatio));
    return marker;
}

LatLng cameraTarget(const LatLng &point, qreal pixelRatio)
{
    // At ratio 3.0 the target is 0.01 degree of latitude south of the point; the longitude is
    // unchanged.
    return {point.latitude - pixelRatio * 0.01 / 3, point.longitude};
}

} // namespace MarkerImages
