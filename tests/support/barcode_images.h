#pragma once

#include "platform/scanner/zxing.h"

#include <QImage>
#include <QPainter>
#include <QString>

// Camera pictures with codes in them, for feeding a scanner.
namespace BarcodeImages {

// A Code128 symbol of `text` with its quiet zone, `moduleWidth` pixels per module.
inline QImage code128(const QString &text, int moduleWidth = 1, int height = 90)
{
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::Code128)
                                        .setMargin(10)
                                        .encode(text.toStdString(), 0, 1);
    QImage image(matrix.width() * moduleWidth, height, QImage::Format_Grayscale8);
    for (int x = 0; x < image.width(); ++x) {
        const int shade = matrix.get(x / moduleWidth, 0) ? 0 : 255;
        for (int y = 0; y < height; ++y)
            image.scanLine(y)[x] = uchar(shade);
    }
    return image;
}

// A white picture of `size` with `symbol` centred on `centre`.
inline QImage scene(const QSize &size, const QImage &symbol, QPointF centre)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.drawImage(centre - QPointF(symbol.width() / 2.0, symbol.height() / 2.0), symbol);
    return picture;
}

// The error-correction level ("L", "M", ...) of the QR code in `picture`; empty when none is read.
inline QString qrLevel(const QImage &picture)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::Result result = ZXing::ReadBarcode(
        {grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum, int(grey.bytesPerLine())},
        ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? QString::fromStdString(result.ecLevel()) : QString();
}

} // namespace BarcodeImages
