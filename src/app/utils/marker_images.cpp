#include "app/utils/marker_images.h"

#include "app/utils/ui_util.h"

#include <QBuffer>
#include <QFont>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace MarkerImages {

namespace {

QFont markerFont(qreal pixelRatio)
{
    QFont font;
    font.setPixelSize(qMax(1, qRound(14 * pixelRatio)));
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
    if (type == 2 || type == 3)
        return u"assets/public/orange_marker_bg.png"_s;
    if (type == 4)
        return u"assets/public/green_marker_bg.png"_s;
    return u"assets/public/blue_marker_bg.png"_s;
}

QImage stopBackgroundImage(const QString &asset, qreal pixelRatio)
{
    return UIUtil::getImage(asset, 25, pixelRatio);
}

int stopTextX(int number, qreal pixelRatio)
{
    return number < 10 ? int(7 * pixelRatio) : 4;
}

QImage stopIcon(const QImage &background, int number, qreal pixelRatio)
{
    const int side = qMax(1, int(25 * pixelRatio));
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!background.isNull())
        painter.drawImage(QPointF(0, 0), background);
    painter.setFont(markerFont(pixelRatio));
    painter.setPen(Qt::white);
    const QRectF box(stopTextX(number, pixelRatio), 2 * pixelRatio, 25 * pixelRatio, side);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, QString::number(number));
    painter.end();
    return canvas;
}

QImage legLabel(const QString &text, qreal pixelRatio)
{
    QImage canvas(qMax(1, int(125 * pixelRatio)), qMax(1, int(22 * pixelRatio)),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    if (text.isEmpty())
        return canvas;
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(markerFont(pixelRatio));
    painter.setPen(QColor::fromRgba(0xFFFF5722u));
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

} // namespace MarkerImages
