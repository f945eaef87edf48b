/*
 * Draws an SVG asset as a painted item, tinted in one colour. Changes to source or height
 * recompute the implicit width from the view box's aspect ratio. paint renders the picture through
 * the static render at device pixels.
 */
#include "app/widgets/tinted_svg_icon.h"

#include "app/utils/ui_util.h"

#include <QPainter>
#include <QQuickWindow>

TintedSvgIcon::TintedSvgIcon(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    connect(this, &QQuickItem::heightChanged, this, &TintedSvgIcon::updateImplicitWidth);
}

void TintedSvgIcon::setSource(const QString &source)
{
    if (m_source == source)
        return;
    m_source = source;
    if (source.isEmpty())
        m_renderer.load(QByteArray());
    else
        m_renderer.load(UIUtil::assetPath(source));
    updateImplicitWidth();
    update();
    Q_EMIT sourceChanged();
}

void TintedSvgIcon::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged();
}

void TintedSvgIcon::updateImplicitWidth()
{
    const QSizeF box = m_renderer.isValid() ? m_renderer.viewBoxF().size() : QSizeF();
    // Example: a 24x12 view box at height 30 gives implicit width 60. No view box, or one of zero
    // height, gives 0 and avoids a division by zero.
    setImplicitWidth(box.height() > 0 ? height() * box.width() / box.height() : 0);
}

QImage TintedSvgIcon::render(QSvgRenderer &renderer, const QSize &pixels, const QColor &color)
{
    if (!renderer.isValid() || pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // SourceIn keeps each pixel's alpha but replaces its colour with `color`, so edges keep their
    // coverage and transparent areas stay clear.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

void TintedSvgIcon::paint(QPainter *painter)
{
    // At ratio 2 a 20x20 item gets a 40x40 image, and setDevicePixelRatio maps it back onto 20x20
    // so it stays sharp.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * ratio).toSize();
    QImage image = render(m_renderer, pixels, m_color);
    if (image.isNull())
        return;
    image.setDevicePixelRatio(ratio);
    painter->drawImage(QRectF(QPointF(0, 0), size()), image);
}
