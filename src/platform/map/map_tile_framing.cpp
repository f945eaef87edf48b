/*
 * Checks a tile's bytes against their format's framing before any decoder runs and returns a
 * console message for the first problem, or an empty string. fault picks the checker by the format
 * name. The PNG check walks the chunks and works out from IHDR how many bytes the filtered rows
 * need. It refuses IDAT data beyond twice that plus a fixed slack, then inflates the data into a
 * throwaway buffer only to count it against the same limit. The JPEG check walks the marker
 * segments and skips through scan data; the WebP check only compares the RIFF length with the byte
 * count.
 */
#include "map_tile_framing.h"

#include <QByteArrayView>
#include <QList>
#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace Qt::StringLiterals;

namespace MapTileFraming {

namespace {

const QString cutShort = u"is cut short"_s;

// Room beside what the rows need, for the compressed data and what it inflates to.
constexpr qint64 slackBytes = 64 * 1024;

// This bounds both the compressed and the inflated bytes. A 256 by 256 RGBA picture at 8 bits
// needs 262400 bytes of rows, so up to 590336 are allowed.
[[nodiscard]] qint64 allowance(qint64 need)
{
    return 2 * need + slackBytes;
}

// A filter byte and the packed pixels of each row.
[[nodiscard]] qint64 rowsBytes(qint64 width, qint64 height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Bits round up to whole bytes per row: three one-bit pixels take 1 byte, plus the filter
    // byte.
    return height * (1 + (width * bitsPerPixel + 7) / 8);
}

// The rows of every pass: one, or Adam7's seven of an interlaced picture.
[[nodiscard]] qint64 neededBytes(qint64 width, qint64 height, int bitsPerPixel, bool interlaced)
{
    if (!interlaced)
        return rowsBytes(width, height, bitsPerPixel);
    // First column, first row, column step, row step.
    static constexpr int passes[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                         {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    qint64 total = 0;
    for (const auto &pass : passes) {
        // Counts the pixels this pass takes across from its first column; a picture narrower than
        // that column gives 0. A 1 by 1 grey picture at 8 bits has only the first pass, so it
        // needs 2 bytes, as when it is not interlaced.
        const qint64 across = width > pass[0] ? (width - pass[0] + pass[2] - 1) / pass[2] : 0;
        const qint64 down = height > pass[1] ? (height - pass[1] + pass[3] - 1) / pass[3] : 0;
        total += rowsBytes(across, down, bitsPerPixel);
    }
    return total;
}

// Bits of a pixel of a colour type at a bit depth; 0 when the two do not go together.
[[nodiscard]] int bitsPerPixel(int colourType, int depth)
{
    const auto depthIn = [depth](std::initializer_list<int> depths) {
        return std::find(depths.begin(), depths.end(), depth) != depths.end();
    };
    // These are the pairings PNG allows. Any other pairing, or an unknown colour type, makes
    // pngFault report a header no picture has.
    switch (colourType) {
    case 0: // grey
        return depthIn({1, 2, 4, 8, 16}) ? depth : 0;
    case 2: // RGB
        return depthIn({8, 16}) ? 3 * depth : 0;
    case 3: // palette
        return depthIn({1, 2, 4, 8}) ? depth : 0;
    case 4: // grey and alpha
        return depthIn({8, 16}) ? 2 * depth : 0;
    case 6: // RGBA
        return depthIn({8, 16}) ? 4 * depth : 0;
    default:
        return 0;
    }
}

enum class Inflated { Whole, Short, Beyond, Corrupt };

// The zlib stream of the IDAT chunks inflated into a scratch buffer and
// counted, stopped as soon as it passes `cap`.
[[nodiscard]] Inflated inflateCounting(const QList<QByteArrayView> &idat, qint64 need, qint64 cap)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Inflated::Corrupt;
    // Output lands in this buffer over and over and only its count is kept, so memory stays at 64
    // KiB whatever the stream inflates to.
    std::vector<Bytef> scratch(64 * 1024);
    qint64 total = 0;
    int status = Z_OK;
    for (const QByteArrayView &chunk : idat) {
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(chunk.data()));
        stream.avail_in = uInt(chunk.size());
        // A full buffer (avail_out 0) goes round again to drain more output from the same input.
        while (status != Z_STREAM_END) {
            stream.next_out = scratch.data();
            stream.avail_out = uInt(scratch.size());
            status = inflate(&stream, Z_NO_FLUSH);
            total += qint64(scratch.size() - stream.avail_out);
            // Z_BUF_ERROR is not among these: it only means no progress was possible, and it is
            // handled below as a used-up chunk.
            if (status == Z_NEED_DICT || status == Z_DATA_ERROR || status == Z_MEM_ERROR) {
                inflateEnd(&stream);
                return Inflated::Corrupt;
            }
            // Stops as soon as the count passes the cap, so a stream of many zeros is never
            // inflated to its end.
            if (total > cap) {
                inflateEnd(&stream);
                return Inflated::Beyond;
            }
            // The chunk is used up: the next one goes on.
            if (status == Z_BUF_ERROR || (stream.avail_in == 0 && stream.avail_out > 0))
                break;
        }
        // Once the stream has ended, no IDAT chunk after it is read.
        if (status == Z_STREAM_END)
            break;
    }
    inflateEnd(&stream);
    // More than `need` but within the cap counts as whole; the filter bytes and pixels themselves
    // are not checked.
    return total < need ? Inflated::Short : Inflated::Whole;
}

QString pngFault(const QByteArray &data, int maxSide)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    static constexpr uchar signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || !std::equal(signature, signature + 8, bytes))
        return u"is no PNG"_s;
    qint64 need = 0;
    qint64 compressed = 0;
    QList<QByteArrayView> idat;
    bool header = false;
    for (qsizetype at = 8;;) {
        // Length, type, the data and a CRC.
        if (size - at < 12)
            return cutShort;
        // The length counts only the chunk's data, not its type or CRC; the CRC is not checked.
        const quint32 length = qFromBigEndian<quint32>(bytes + at);
        const QByteArrayView type(data.constData() + at + 4, 4);
        if (length > 0x7FFFFFFFu)
            return u"has a chunk of an impossible length"_s;
        if (size - at - 12 < qsizetype(length))
            return cutShort;
        const uchar *body = bytes + at + 8;
        if (!header) {
            if (type != "IHDR" || length != 13)
                return u"does not begin with its header"_s;
            const quint32 width = qFromBigEndian<quint32>(body);
            const quint32 height = qFromBigEndian<quint32>(body + 4);
            // IHDR holds the width and height (4 bytes each), then the bit depth, colour type,
            // compression, filter and interlace, one byte each.
            const int bits = bitsPerPixel(body[9], body[8]);
            if (width == 0 || height == 0 || bits == 0 || body[10] != 0 || body[11] != 0 || body[12] > 1)
                return u"has a header no picture has"_s;
            if (width > quint32(maxSide) || height > quint32(maxSide))
                return u"is larger than %1 pixels a side"_s.arg(maxSide);
            // `need` is known before any IDAT, because IHDR has to come first.
            need = neededBytes(width, height, bits, body[12] == 1);
            header = true;
        } else if (type == "IDAT") {
            compressed += length;
            // Refused during the walk, before any inflating, once the compressed total alone
            // passes the allowance.
            if (compressed > allowance(need))
                return u"carries %1 compressed bytes for rows of %2"_s.arg(compressed).arg(need);
            idat.append(QByteArrayView(body, length));
        } else if (type == "IEND") {
            // Other chunk types are skipped unread. Without an IEND, the walk runs off the end and
            // reports the bytes cut short.
            break;
        }
        at += 12 + qsizetype(length);
    }
    if (idat.isEmpty())
        return u"has no rows"_s;
    switch (inflateCounting(idat, need, allowance(need))) {
    case Inflated::Whole:
        return {};
    case Inflated::Short:
        return cutShort;
    case Inflated::Beyond:
        return u"inflates far beyond the %1 bytes of its rows"_s.arg(need);
    case Inflated::Corrupt:
        break;
    }
    return u"has a corrupt zlib stream"_s;
}

[[nodiscard]] bool isRestart(uchar marker)
{
    return marker >= 0xD0 && marker <= 0xD7;
}

QString jpegFault(const QByteArray &data)
{
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qsizetype size = data.size();
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return u"is no JPEG"_s;
    for (qsizetype at = 2;;) {
        if (at >= size)
            return cutShort;
        if (bytes[at] != 0xFF)
            return u"has bytes where a marker belongs"_s;
        // Fill bytes before a marker.
        while (at < size && bytes[at] == 0xFF)
            ++at;
        if (at >= size)
            return cutShort;
        const uchar marker = bytes[at++];
        if (marker == 0xD9) // EOI; what follows it is not the picture's
            return {};
        // TEM and the restart markers stand alone, with no length after them.
        if (marker == 0x01 || isRestart(marker))
            continue;
        if (marker == 0x00 || marker == 0xD8)
            return u"has a marker out of place"_s;
        if (size - at < 2)
            return cutShort;
        // The length counts its own two bytes, so adding it to `at`, which points at the length,
        // lands on the next marker.
        const quint16 length = qFromBigEndian<quint16>(bytes + at);
        if (length < 2)
            return u"has a segment of an impossible length"_s;
        if (size - at < length)
            return cutShort;
        at += length;
        if (marker != 0xDA)
            continue;
        // A scan's entropy-coded data runs to the next marker that is neither
        // a stuffed 0xFF nor a restart.
        for (;;) {
            const qsizetype ff = data.indexOf('\xFF', at);
            if (ff < 0 || ff + 1 >= size)
                return cutShort;
            const uchar next = bytes[ff + 1];
            if (next == 0xFF) {
                // A fill byte: the next round looks again at the 0xFF after it.
                at = ff + 1;
            } else if (next == 0x00 || isRestart(next)) {
                at = ff + 2;
            } else {
                // A real marker: the outer loop starts again at its 0xFF.
                at = ff;
                break;
            }
        }
    }
}

QString webpFault(const QByteArray &data)
{
    if (data.size() < 12 || !data.startsWith("RIFF") || QByteArrayView(data).sliced(8, 4) != "WEBP")
        return u"is no WebP"_s;
    const quint32 length = qFromLittleEndian<quint32>(data.constData() + 4);
    // The length counts the bytes after the first eight, so a length of 100 needs 108 bytes. It is
    // widened to 64 bits so the sum cannot wrap. Trailing bytes are allowed.
    if (qint64(length) + 8 > data.size())
        return cutShort;
    return {};
}

} // namespace

// Dispatches on the lowercase names that formatOf returns. Any other name gets the message decode
// gives for an empty format.
QString fault(const QByteArray &data, const QByteArray &format, int maxSide)
{
    if (format == "png")
        return pngFault(data, maxSide);
    if (format == "jpeg")
        return jpegFault(data);
    if (format == "webp")
        return webpFault(data);
    return u"is of no format a tile is drawn from"_s;
}

} // namespace MapTileFraming
