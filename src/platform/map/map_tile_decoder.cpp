#include "map_tile_decoder.h"

#include "platform/map/map_tile_framing.h"

#include <QIODevice>
#include <QImageReader>

#include <algorithm>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

// The bytes of one answer, refused to the reader once the deadline passes:
// every decoder reads as it goes, so a decode that takes too long fails at
// its next read instead of holding a worker for as long as it likes. (No
// QBuffer: the JPEG reader takes a buffer's bytes straight from its array.)
class ReadsUntil : public QIODevice
{
public:
    ReadsUntil(const QByteArray &data, QDeadlineTimer deadline) : m_data(data), m_deadline(deadline)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // A read was refused.
    [[nodiscard]] bool late() const { return m_late; }
    [[nodiscard]] bool isSequential() const override { return false; }
    [[nodiscard]] qint64 size() const override { return m_data.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (m_deadline.hasExpired()) {
            m_late = true;
            return -1;
        }
        const qint64 count = std::clamp<qint64>(m_data.size() - pos(), 0, maxSize);
        std::memcpy(data, m_data.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    QDeadlineTimer m_deadline;
    bool m_late = false;
};

QString tooSlow()
{
    return u"took more than %1 ms to decode"_s.arg(MapTileDecoder::deadlineMs);
}

} // namespace

MapTileDecoder::MapTileDecoder(QObject *parent) : QObject(parent)
{
    m_pool.setObjectName(u"MapTileDecoder"_s);
    m_pool.setMaxThreadCount(threads);
}

MapTileDecoder::~MapTileDecoder()
{
    m_pool.clear();
    m_pool.waitForDone();
}

QByteArray MapTileDecoder::formatOf(const QByteArray &contentType, const QUrl &url)
{
    const QByteArray type = contentType.split(';').constFirst().trimmed().toLower();
    if (type == "image/png")
        return "png";
    // "image/jpg" is no registered type, but servers send it for JPEG.
    if (type == "image/jpeg" || type == "image/jpg")
        return "jpeg";
    if (type == "image/webp")
        return "webp";
    if (!type.isEmpty() && type != "application/octet-stream" && type != "binary/octet-stream")
        return {};
    const QString path = url.path().toLower();
    if (path.endsWith(u".jpg"_s) || path.endsWith(u".jpeg"_s))
        return "jpeg";
    if (path.endsWith(u".webp"_s))
        return "webp";
    return "png";
}

MapTileDecoder::Result MapTileDecoder::decode(const QByteArray &data, const QByteArray &format,
                                              QDeadlineTimer deadline)
{
    if (format.isEmpty())
        return {{}, u"is of no format a tile is drawn from"_s};
    if (QString fault = MapTileFraming::fault(data, format, maxSide); !fault.isEmpty())
        return {{}, std::move(fault)};
    ReadsUntil device(data, deadline);
    QImageReader reader(&device, format);
    reader.setAutoDetectImageFormat(false);
    // The header's size, before a pixel is decoded.
    const QSize size = reader.size();
    if (size.isEmpty() || size.width() > maxSide || size.height() > maxSide)
        return {{}, device.late() ? tooSlow() : u"is no picture of at most %1 pixels a side"_s.arg(maxSide)};
    QImage picture = reader.read();
    // A reader that was refused a read may still hand back what it had.
    if (device.late())
        return {{}, tooSlow()};
    if (picture.isNull() || picture.width() > maxSide || picture.height() > maxSide)
        return {{}, u"cannot be decoded: "_s + reader.errorString()};
    // The formats the painter and the textures take without converting.
    const QImage::Format drawn =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return {std::move(picture).convertToFormat(drawn), {}};
}

void MapTileDecoder::start(const TileId &tile, const QByteArray &data, const QByteArray &format)
{
    ++m_pending;
    const quint64 round = m_round;
    // The decoder outlives every worker (its destructor waits for them).
    m_pool.start([this, tile, data, format, round] {
        Result result = decode(data, format);
        QMetaObject::invokeMethod(
            this,
            [this, tile, round, result = std::move(result)] {
                if (round != m_round)
                    return;
                --m_pending;
                Q_EMIT decoded(tile, result.picture, result.failure);
            },
            Qt::QueuedConnection);
    });
}

void MapTileDecoder::cancel()
{
    ++m_round;
    m_pending = 0;
    m_pool.clear();
}
