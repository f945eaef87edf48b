/*
 * Encodes text into a QR bit matrix with ZXing at the lowest error correction and no margin, then
 * copies it into a row-major bit array. paint draws it with a quiet zone, scaled to whole device
 * pixels where possible. toImage paints onto a white square.
 */
#include "platform/scanner/qr_code.h"

#include <QLoggingCategory>
#include <QPainter>

#include "platform/scanner/zxing.h"

#include <algorithm>
#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcQrCode, "station.qrcode")

namespace {

// The writer's scale of levels runs 0 to 8; 1 is QR level L.
constexpr int kLevelL = 1;

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QrCode QrCode::encode(const QString &text)
{
    if (text.isEmpty())
        return {};
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setEccLevel(kLevelL).setMargin(0);
    // The UTF-8 character set is set only for non-ASCII text, so ASCII keeps the writer's default
    // encoding.
    if (!isAscii(text))
        writer.setEncoding(ZXing::CharacterSet::UTF8);

    QrCode code;
    try {
        // Width and height 0: one pixel per module.
        const ZXing::BitMatrix matrix = writer.encode(text.toStdString(), 0, 0);
        if (matrix.width() <= 0 || matrix.width() != matrix.height())
            return {};
        code.m_size = matrix.width();
        code.m_modules.resize(code.m_size * code.m_size);
        for (int y = 0; y < code.m_size; ++y) {
            for (int x = 0; x < code.m_size; ++x)
                code.m_modules.setBit(y * code.m_size + x, matrix.get(x, y));
        }
    } catch (const std::exception &error) {
        // The text itself stays out of the log: it may open a cabinet.
        qCWarning(lcQrCode) << "cannot encode" << text.size() << "characters:" << error.what();
        // An encoder exception, such as for text too long for any version, gives a null code.
        return {};
    }
    return code;
}

void QrCode::paint(QPainter &painter, const QRectF &target, int quietZone, const QColor &dark,
                   const QColor &light) const
{
    if (isNull() || target.isEmpty())
        return;
    quietZone = std::max(0, quietZone);
    const int modules = m_size + 2 * quietZone;
    const qreal side = std::min(target.width(), target.height());
    // Whole device pixels per module keep the edges sharp; a smaller target
    // than one pixel per module gets fractional modules.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Example: a 200x200 target with 21 modules plus 4 on each side makes 29 modules; at ratio 2,
    // floor(400 / 29) = 13 device pixels, so modules are 6.5 units, 188.5 units are drawn, and the
    // origin is (5.75, 5.75).
    const qreal devicePixels = std::floor(side * ratio / modules);
    // At 20 units and ratio 1, floor(20 / 29) is 0, so each module takes 20 / 29 units and the
    // symbol fills the side.
    const qreal moduleSide = devicePixels >= 1 ? devicePixels / ratio : side / modules;
    const qreal drawn = moduleSide * modules;
    const QPointF origin(target.x() + (target.width() - drawn) / 2,
                         target.y() + (target.height() - drawn) / 2);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The light fill covers the quiet zone too; dark modules are then drawn offset by it.
    painter.fillRect(QRectF(origin, QSizeF(drawn, drawn)), light);
    for (int y = 0; y < m_size; ++y) {
        for (int x = 0; x < m_size; ++x) {
            if (module(x, y)) {
                painter.fillRect(QRectF(origin.x() + (x + quietZone) * moduleSide,
                                        origin.y() + (y + quietZone) * moduleSide, moduleSide, moduleSide),
                                 dark);
            }
        }
    }
    painter.restore();
}

QImage QrCode::toImage(int side, int quietZone) const
{
    if (isNull() || side <= 0)
        return {};
    QImage image(side, side, QImage::Format_RGB32);
    // The white fill covers the margin that paint leaves when whole pixels do not divide the side.
    image.fill(Qt::white);
    QPainter painter(&image);
    paint(painter, QRectF(0, 0, side, side), quietZone);
    return image;
}
