#include "map_tile_decoder.h"

#include <QBuffer>
#include <QImageReader>

using namespace Qt::StringLiterals;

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

QImage MapTileDecoder::decode(const QByteArray &data, const QByteArray &format)
{
    if (format.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    // The header's size, before a pixel is decoded.
    const QSize size = reader.size();
    if (size.isEmpty() || size.width() > maxSide || size.height() > maxSide)
        return {};
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() > maxSide || picture.height() > maxSide)
        return {};
    // The formats the painter and the textures take without converting.
    const QImage::Format drawn =
        picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return std::move(picture).convertToFormat(drawn);
}

void MapTileDecoder::start(const TileId &tile, const QByteArray &data, const QByteArray &format)
{
    ++m_pending;
    const quint64 round = m_round;
    // The decoder outlives every worker (its destructor waits for them).
    m_pool.start([this, tile, data, format, round] {
        QImage picture = decode(data, format);
        QMetaObject::invokeMethod(
            this,
            [this, tile, round, picture = std::move(picture)] {
                if (round != m_round)
                    return;
                --m_pending;
                Q_EMIT decoded(tile, picture);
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
