#pragma once

#include <QByteArray>
#include <QString>

// What a tile's bytes promise, read from the format's own framing before a
// pixel is decoded: a decoder hands back the part of a picture it read as a
// whole one, and a PNG's zlib stream may carry far more than its rows need
// (a gigabyte of zeros after them decodes for seconds within any pixel
// bound), so the bytes are looked at first.
//
// - PNG: the signature, then chunks whose lengths fit up to IEND, IHDR first
//   with a colour type and bit depth that go together, no side above
//   `maxSide`, and IDAT chunks whose compressed data is not far beyond what
//   the rows can need; that data is inflated, counting, and stops being
//   inflated once it passes twice what the rows need. Fewer rows than the
//   header promises are a picture cut short.
// - JPEG: SOI, then marker segments whose lengths fit and entropy-coded
//   scans, up to EOI.
// - WebP: a RIFF WEBP container whose declared length fits.
namespace MapTileFraming {

// Why the bytes are no whole picture of `format` ("png", "jpeg", "webp"), in
// words for the console; empty when nothing is wrong with their framing.
[[nodiscard]] QString fault(const QByteArray &data, const QByteArray &format, int maxSide);

} // namespace MapTileFraming
