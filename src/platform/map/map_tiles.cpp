#include "map_tiles.h"

#include "platform/map/map_controller.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Retries are spread by this share of their delay, so that the tiles of a
// server that failed once do not all come back in the same instant.
constexpr double retryJitter = 0.2;
// Tiles found absent from the disk, remembered until there are this many.
constexpr qsizetype maxNotOnDisk = 4096;
// What a reply buffers before its bytes are taken out.
constexpr qint64 readChunkBytes = 256 * 1024;

QString userAgent()
{
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    return (name.isEmpty() ? u"station"_s : name) + (version.isEmpty() ? QString() : u'/' + version);
}

} // namespace

MapTiles::MapTiles(QNetworkAccessManager *network, const MapTileSource &source, const QString &cacheDirectory,
                   const Limits &limits, QObject *parent)
    : QObject(parent), m_network(network), m_source(source),
      m_cacheDirectory(cacheDirectory.isEmpty()
                           ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/map-tiles"_s
                           : cacheDirectory),
      m_limits(limits), m_memory(limits.memoryBytes)
{
    m_clock.start();
    m_retryTimer.setSingleShot(true);
    connect(&m_retryTimer, &QTimer::timeout, this, &MapTiles::pump);
    connect(&m_decoder, &MapTileDecoder::decoded, this, &MapTiles::decoded);
}

MapTiles::~MapTiles()
{
    const auto fetching = std::exchange(m_fetching, {});
    for (const Fetch &fetch : fetching) {
        if (fetch.reply)
            fetch.reply->abort();
    }
}

MapTileDiskCache &MapTiles::diskCache()
{
    if (!m_disk)
        m_disk = std::make_unique<MapTileDiskCache>(m_cacheDirectory, m_limits.diskBytes);
    return *m_disk;
}

void MapTiles::setSource(const MapTileSource &source)
{
    if (source == m_source)
        return;
    m_source = source;
    forget();
    Q_EMIT sourceChanged();
    schedule();
}

void MapTiles::clear()
{
    forget();
    diskCache().clear();
    schedule();
}

// Nothing fetched, decoded or waiting is kept, nor heard of again.
void MapTiles::forget()
{
    const auto fetching = std::exchange(m_fetching, {});
    for (const Fetch &fetch : fetching) {
        if (fetch.reply)
            fetch.reply->abort();
    }
    m_memory.clear();
    m_retries.clear();
    m_notOnDisk.clear();
    m_answers.clear();
    m_decoding.clear();
    m_decoder.cancel();
}

void MapTiles::request(const void *client, const QList<TileId> &tiles)
{
    if (tiles.isEmpty()) {
        release(client);
        return;
    }
    auto found = m_requests.find(client);
    if (found != m_requests.end() && *found == tiles)
        return;
    m_requests.insert(client, tiles);
    updateWanted();
    schedule();
}

void MapTiles::release(const void *client)
{
    if (!m_requests.remove(client))
        return;
    updateWanted();
    schedule();
}

// At once, not with the queue: a tile decoded meanwhile must not push out one just asked for.
void MapTiles::updateWanted()
{
    m_wanted.clear();
    for (const QList<TileId> &tiles : std::as_const(m_requests)) {
        for (const TileId &tile : tiles)
            m_wanted.insert(tile);
    }
    m_memory.setShown(m_wanted);
}

bool MapTiles::isWanted(const TileId &tile) const
{
    return m_wanted.contains(tile);
}

// Changes come in bursts (every map of a page asks at once, a pan asks at
// every frame that brings a new row): the queue is looked at once after them.
void MapTiles::schedule()
{
    if (m_pumpQueued)
        return;
    m_pumpQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_pumpQueued = false;
            pump();
        },
        Qt::QueuedConnection);
}

// Every map's first tile, then every map's second, and so on.
QList<TileId> MapTiles::ranked() const
{
    QList<TileId> order;
    qsizetype longest = 0;
    for (const QList<TileId> &tiles : m_requests)
        longest = std::max(longest, tiles.size());
    QSet<TileId> seen;
    for (qsizetype rank = 0; rank < longest; ++rank) {
        for (const QList<TileId> &tiles : m_requests) {
            if (rank < tiles.size() && !seen.contains(tiles[rank])) {
                seen.insert(tiles[rank]);
                order.append(tiles[rank]);
            }
        }
    }
    return order;
}

void MapTiles::pump()
{
    const QList<TileId> order = ranked();
    for (auto it = m_fetching.begin(); it != m_fetching.end();) {
        if (m_wanted.contains(it.key())) {
            ++it;
            continue;
        }
        // Out of the handler's sight before it hears the abort.
        const QPointer<QNetworkReply> reply = it->reply;
        it = m_fetching.erase(it);
        if (reply)
            reply->abort();
    }
    if (m_source.isEmpty())
        return;

    const qint64 now = m_clock.elapsed();
    std::optional<qint64> nextRetry;
    for (const TileId &tile : order) {
        if (m_memory.contains(tile) || m_fetching.contains(tile) || m_decoding.contains(tile))
            continue;
        if (const auto retry = m_retries.constFind(tile); retry != m_retries.cend() && retry->dueMs > now) {
            nextRetry = std::min(nextRetry.value_or(retry->dueMs), retry->dueMs);
            continue;
        }
        std::optional<MapTileDiskCache::Stored> stored;
        if (!m_notOnDisk.contains(tile)) {
            stored = diskCache().find(m_source.url(tile), QDateTime::currentDateTimeUtc());
            if (stored && stored->fresh) {
                decodeLater(tile, stored->data, stored->contentType);
                continue;
            }
            if (m_notOnDisk.size() >= maxNotOnDisk)
                m_notOnDisk.clear();
            m_notOnDisk.insert(tile);
        }
        if (m_fetching.size() >= maxRequests)
            continue;
        // A stale copy is asked for with its validators.
        if (!stored)
            stored = diskCache().find(m_source.url(tile), QDateTime::currentDateTimeUtc());
        start(tile, std::move(stored));
    }
    if (nextRetry)
        m_retryTimer.start(int(std::max<qint64>(0, *nextRetry - now)));
}

void MapTiles::decodeLater(const TileId &tile, const QByteArray &data, const QByteArray &contentType)
{
    const QByteArray format = MapTileDecoder::formatOf(contentType, m_source.url(tile));
    if (format.isEmpty()) {
        qCWarning(lcMap) << "tile" << tile.z << tile.x << tile.y << "is a" << contentType
                         << "- no picture drawn";
        undrawable(tile);
        return;
    }
    m_decoding.insert(tile);
    m_answers.push_back({tile, data, format});
    decodeNext();
}

void MapTiles::start(const TileId &tile, std::optional<MapTileDiskCache::Stored> stale)
{
    if (!m_network)
        return;
    QNetworkRequest request(m_source.url(tile));
    // The tile server is not the API host: no cookie or login of another goes to it.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // The disk cache here is the one that keeps tiles.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setTransferTimeout(m_limits.transferTimeoutMs);
    if (stale) {
        if (!stale->etag.isEmpty())
            request.setRawHeader("If-None-Match", stale->etag);
        if (!stale->lastModified.isEmpty())
            request.setRawHeader("If-Modified-Since", stale->lastModified);
    }
    QNetworkReply *reply = m_network->get(request);
    m_fetching.insert(tile, Fetch{reply, std::move(stale), {}});
    // What has come is taken out as it comes, and the reply buffers no more
    // than a chunk beside it: a body without a declared length is cut off
    // as it passes the bound, not held whole first.
    reply->setReadBufferSize(readChunkBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, tile, reply] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        // A 304's length, if it gives one, is that of the copy kept here.
        if (status != 304 && declared.isValid() && declared.toLongLong() > maxTileBytes)
            refuseOversized(tile, reply);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, tile, reply] {
        const auto found = m_fetching.find(tile);
        if (found == m_fetching.end() || found->reply != reply)
            return;
        found->body += reply->read(maxTileBytes + 1 - found->body.size());
        if (found->body.size() > maxTileBytes)
            refuseOversized(tile, reply);
    });
    connect(reply, &QNetworkReply::finished, this, [this, tile, reply] { finish(tile, reply); });
}

void MapTiles::refuseOversized(const TileId &tile, QNetworkReply *reply)
{
    const auto found = m_fetching.find(tile);
    if (found == m_fetching.end() || found->reply != reply)
        return;
    std::optional<MapTileDiskCache::Stored> stale = std::move(found->stale);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Out of the handler's sight before it hears the abort.
    m_fetching.erase(found);
    reply->abort();
    if (status == 200) {
        qCWarning(lcMap) << "tile" << tile.z << tile.x << tile.y << "is larger than" << maxTileBytes
                         << "bytes: not read, not asked for again";
        m_retries.remove(tile);
    } else {
        // An error page: the server may well have the tile once it recovers.
        qCWarning(lcMap) << "tile" << tile.z << tile.x << tile.y << "failed" << status << "with more than"
                         << maxTileBytes << "bytes";
    }
    if (stale) {
        decodeLater(tile, stale->data, stale->contentType);
    } else if (status == 200) {
        m_memory.insertEmpty(tile);
        Q_EMIT tileArrived(tile);
    } else {
        failed(tile);
    }
    schedule();
}

void MapTiles::finish(const TileId &tile, QNetworkReply *reply)
{
    reply->deleteLater();
    const auto found = m_fetching.find(tile);
    // Cut off because nobody wants it any longer, or for another source.
    if (found == m_fetching.end() || found->reply != reply)
        return;
    std::optional<MapTileDiskCache::Stored> stale = std::move(found->stale);
    QByteArray body = std::move(found->body);
    m_fetching.erase(found);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QUrl url = m_source.url(tile);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (status == 200 && reply->error() == QNetworkReply::NoError) {
        const QByteArray data = body + reply->readAll();
        const QByteArray type = reply->rawHeader("Content-Type");
        if (!MapTileDecoder::formatOf(type, url).isEmpty()) {
            diskCache().store(url, data, reply->rawHeaderPairs(), now);
            m_notOnDisk.remove(tile);
        }
        decodeLater(tile, data, type);
    } else if (status == 304 && stale) {
        diskCache().renew(url, reply->rawHeaderPairs(), now);
        decodeLater(tile, stale->data, stale->contentType);
    } else if (status == 404 || status == 410) {
        diskCache().remove(url);
        m_retries.remove(tile);
        m_memory.insertEmpty(tile);
        Q_EMIT tileArrived(tile);
    } else if (stale) {
        // Out of reach: what was kept is better than empty ground.
        qCDebug(lcMap) << "tile" << tile.z << tile.x << tile.y << "failed" << status << reply->error()
                       << "- its stored copy is shown";
        decodeLater(tile, stale->data, stale->contentType);
    } else {
        qCDebug(lcMap) << "tile" << tile.z << tile.x << tile.y << "failed" << status << reply->error();
        failed(tile);
    }
    schedule();
}

void MapTiles::failed(const TileId &tile)
{
    auto found = m_retries.find(tile);
    if (found == m_retries.end())
        found = m_retries.insert(
            tile, Retry{SocketIo::Backoff(m_limits.firstRetryMs, m_limits.lastRetryMs, retryJitter), 0});
    found->dueMs = m_clock.elapsed() + found->backoff.next();
}

// No picture, or none that is drawn: not kept, and asked for again later.
void MapTiles::undrawable(const TileId &tile)
{
    diskCache().remove(m_source.url(tile));
    m_notOnDisk.insert(tile);
    failed(tile);
    schedule();
}

void MapTiles::decodeNext()
{
    while (!m_answers.empty() && m_decoder.pending() < MapTileDecoder::threads) {
        Answer answer = std::move(m_answers.front());
        m_answers.pop_front();
        // Left the screen while it waited: it stays on disk for when it comes back.
        if (!isWanted(answer.tile) || m_memory.contains(answer.tile)) {
            m_decoding.remove(answer.tile);
            continue;
        }
        m_decoder.start(answer.tile, answer.data, answer.format);
    }
}

void MapTiles::decoded(const TileId &tile, const QImage &picture, const QString &failure)
{
    m_decoding.remove(tile);
    if (picture.isNull()) {
        qCWarning(lcMap).noquote() << "tile" << tile.z << tile.x << tile.y << failure << "- no picture drawn";
        undrawable(tile);
    } else if (isWanted(tile)) {
        m_retries.remove(tile);
        m_memory.insert(tile, picture);
        Q_EMIT tileArrived(tile);
    }
    decodeNext();
}
