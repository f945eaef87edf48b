/*
 * Wraps luminance samples in a ZXing image view, crops it to the requested region and reads one
 * code of any format, mapping the library's format to ScannedCode's. The QImage overload converts
 * to 8-bit grey and feeds the plane path. centreSquare maps an on-screen square to frame pixels.
 */
#include "platform/scanner/barcode_decoder.h"

#include <QImage>

#include "platform/scanner/zxing.h"

#include <algorithm>
#include <cmath>
#include <exception>

Q_LOGGING_CATEGORY(lcScanner, "station.scanner")

namespace {

ScannedCode::Format formatOf(ZXing::BarcodeFormat format)
{
    using F = ZXing::BarcodeFormat;
    using S = ScannedCode::Format;
    // Formats with no counterpart here come back as Unknown instead of being dropped.
    switch (format) {
    case F::QRCode:
        return S::QrCode;
    case F::MicroQRCode:
        return S::MicroQrCode;
    case F::DataMatrix:
        return S::DataMatrix;
    case F::Aztec:
        return S::Aztec;
    case F::PDF417:
        return S::Pdf417;
    case F::MaxiCode:
        return S::MaxiCode;
    case F::Code128:
        return S::Code128;
    case F::Code39:
        return S::Code39;
    case F::Code93:
        return S::Code93;
    case F::Codabar:
        return S::Codabar;
    case F::EAN8:
        return S::Ean8;
    case F::EAN13:
        return S::Ean13;
    case F::UPCA:
        return S::UpcA;
    case F::UPCE:
        return S::UpcE;
    case F::ITF:
        return S::Itf;
    case F::DataBar:
        return S::DataBar;
    case F::DataBarExpanded:
        return S::DataBarExpanded;
    default:
        return S::Unknown;
    }
}

} // namespace

QList<ScannedCode> BarcodeDecoder::decode(const LumaPlane &plane, const QRect &region)
{
    if (!plane.data || plane.width <= 0 || plane.height <= 0)
        return {};
    const QRect bounds(0, 0, plane.width, plane.height);
    // A region partly outside the frame is clipped: in a 640x480 plane, (600, 400, 100, 100)
    // becomes (600, 400, 40, 80). A region wholly outside leaves nothing to read.
    const QRect area = region.isEmpty() ? bounds : region.intersected(bounds);
    if (area.isEmpty())
        return {};

    const ZXing::ImageView whole(plane.data, plane.width, plane.height, ZXing::ImageFormat::Lum,
                                 plane.rowStride, plane.pixelStride);
    const ZXing::ImageView view = whole.cropped(area.x(), area.y(), area.width(), area.height());
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::Any);

    // One code per picture: the library's search for several (1.4 as Debian
    // builds it, assertions on) aborts the process when it meets one linear
    // code twice, which a plain picture larger than 500 pixels can do.
    QList<ScannedCode> codes;
    // A decoder exception costs only this picture: it is logged and an empty list is returned.
    try {
        const ZXing::Result result = ZXing::ReadBarcode(view, hints);
        if (result.isValid())
            codes.append(ScannedCode(formatOf(result.format()), QString::fromStdString(result.text())));
    } catch (const std::exception &error) {
        qCWarning(lcScanner) << "decoding failed:" << error.what();
    }
    return codes;
}

QList<ScannedCode> BarcodeDecoder::decode(const QImage &image, const QRect &region)
{
    if (image.isNull())
        return {};
    const QImage grey = image.format() == QImage::Format_Grayscale8
                            ? image
                            : image.convertToFormat(QImage::Format_Grayscale8);
    // `grey` lives until decode returns, so the plane's pointer stays valid; Grayscale8 has one
    // byte per pixel, hence pixel stride 1.
    return decode(LumaPlane{grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()), 1},
                  region);
}

QRect BarcodeDecoder::centreSquare(const QSize &frameSize, const QSizeF &viewSize, qreal side)
{
    if (frameSize.isEmpty() || side <= 0)
        return {};
    // View units per frame pixel: the larger scale covers the view.
    const qreal scale = viewSize.isEmpty() ? 1.0
                                           : std::max(viewSize.width() / frameSize.width(),
                                                      viewSize.height() / frameSize.height());
    // Example: a 640x480 frame in a 360x640 view scales by max(0.5625, 1.333) = 1.333, so a
    // 300-unit side becomes lround(225) = 225 pixels, placed at (207, 127).
    const int pixels = int(std::lround(side / scale));
    const QRect square(QPoint((frameSize.width() - pixels) / 2, (frameSize.height() - pixels) / 2),
                       QSize(pixels, pixels));
    // A square larger than the frame starts at a negative point; clipping trims it to what the
    // frame holds.
    return square.intersected(QRect(QPoint(0, 0), frameSize));
}
