#pragma once

#include "platform/scanner/scanned_code.h"

#include <QList>
#include <QLoggingCategory>
#include <QRect>
#include <QSize>
#include <QSizeF>

Q_DECLARE_LOGGING_CATEGORY(lcScanner)

class QImage;

// Finding codes in pictures, shared by camera frames and tests: the scanner
// reads only the part of a frame that lies inside its window on screen.
namespace BarcodeDecoder {

// Samples of one luminance plane: `pixelStride` bytes from one sample to the
// next (2 inside packed YUYV), `rowStride` bytes from one row to the next.
struct LumaPlane
{
    const uchar *data = nullptr;
    int width = 0;
    int height = 0;
    int rowStride = 0;
    int pixelStride = 1;
};

// The code found inside `region` (frame pixels; the whole picture when
// empty), of any format the decoder knows: at most one per picture.
[[nodiscard]] QList<ScannedCode> decode(const LumaPlane &plane, const QRect &region = {});
[[nodiscard]] QList<ScannedCode> decode(const QImage &image, const QRect &region = {});

// The frame pixels seen inside a square of `side` view units at the centre of
// a view of `viewSize` that the frame fills by scaling to cover it (cropping
// what overflows), clipped to the frame. An empty `viewSize` shows the frame
// at one unit per pixel.
[[nodiscard]] QRect centreSquare(const QSize &frameSize, const QSizeF &viewSize, qreal side);

} // namespace BarcodeDecoder
