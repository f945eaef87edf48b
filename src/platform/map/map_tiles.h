#pragma once

#include "platform/map/map_tile_decoder.h"
#include "platform/map/map_tile_disk_cache.h"
#include "platform/map/map_tile_grid.h"
#include "platform/map/map_tile_memory.h"
#include "platform/map/map_tile_source.h"
#include "platform/socketio/backoff.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// What MapTiles keeps and how it waits.
struct MapTileLimits
{
    qint64 memoryBytes = MapTileMemory::defaultMaxBytes;
    qint64 diskBytes = MapTileDiskCache::defaultMaxBytes;
    int firstRetryMs = 1000;
    int lastRetryMs = 60 * 1000;
    int transferTimeoutMs = 20 * 1000;
};

// The maps' base layer: the tiles of one source, fetched through the app's
// network manager for every map on screen, kept on disk and, decoded, in
// memory. The composition root builds one; each MapView is given it.
//
// The rules, in the order the code follows them:
// - Each map says which tiles it shows (its screen and one tile around it),
//   nearest its centre first; the tiles of all maps are fetched by rank, at
//   most maxRequests at a time. A tile no map asks for any longer is not
//   fetched, and its request is cut off.
// - A tile is taken from memory, else from the disk cache while the server's
//   caching headers say it is fresh, else from the server (with the stored
//   copy's validators when there is one). What some map asks for stays in
//   memory while it does, whatever memory's bound (map_tile_memory.h), so
//   that no tile is asked for twice while it shows.
// - A 404 (or 410) is remembered as empty for as long as the tile stays in
//   memory; so is a 200 larger than maxTileBytes (a stale copy, when one is
//   stored, is shown instead), refused as soon as it declares its length,
//   else once that much has come, and never held whole. Any other failure,
//   an error page over the bound too, is tried again after a delay that
//   doubles from firstRetryMs up to lastRetryMs, or, when a stale copy is
//   stored, that copy is shown.
// - The requests carry no session headers and no cookies: the tile server is
//   not the API host.
// - Answers are decoded by MapTileDecoder off the event loop's thread (the
//   app's one exception: a server's answer must not freeze it), in the order
//   they came, as many at a time as it has threads; one that is no whole
//   PNG, JPEG or WebP picture of a tile's size (cut short, corrupt, inflating
//   far beyond its rows, or taking longer than the decoder's deadline) fails
//   as a server error does. A tile nobody wants by its turn is not decoded.
class MapTiles : public QObject
{
    Q_OBJECT

public:
    static constexpr int maxRequests = 6;
    // A tile's answer larger than this is a fault of the server.
    static constexpr qint64 maxTileBytes = 2LL * 1024 * 1024;

    using Limits = MapTileLimits;

    // An empty `cacheDirectory` is "map-tiles" under the app's cache location.
    MapTiles(QNetworkAccessManager *network, const MapTileSource &source, const QString &cacheDirectory = {},
             const Limits &limits = {}, QObject *parent = nullptr);
    ~MapTiles() override;

    [[nodiscard]] const MapTileSource &source() const { return m_source; }
    // Another source: what was fetched and decoded for the old one is dropped.
    void setSource(const MapTileSource &source);
    // Forgets every tile, on disk and in memory, and cuts off what is being
    // fetched (a session ends); what maps still show is fetched again.
    void clear();

    // What `client` shows now, nearest its centre first, in place of what it
    // asked for before.
    void request(const void *client, const QList<TileId> &tiles);
    void release(const void *client);

    [[nodiscard]] const MapTileMemory &memory() const { return m_memory; }
    [[nodiscard]] MapTileMemory &memory() { return m_memory; }
    // Opened with the first fetch.
    [[nodiscard]] MapTileDiskCache &diskCache();
    [[nodiscard]] int requestsInFlight() const { return int(m_fetching.size()); }

Q_SIGNALS:
    void sourceChanged();
    // A tile's picture is in memory(), or it is known to be empty.
    void tileArrived(const TileId &tile);

private:
    struct Fetch
    {
        QPointer<QNetworkReply> reply;
        std::optional<MapTileDiskCache::Stored> stale;
        // What has come of the body, at most one byte past maxTileBytes.
        QByteArray body;
    };
    struct Retry
    {
        SocketIo::Backoff backoff;
        qint64 dueMs = 0;
    };
    struct Answer
    {
        TileId tile;
        QByteArray data;
        QByteArray format;
    };

    void updateWanted();
    void schedule();
    void pump();
    [[nodiscard]] QList<TileId> ranked() const;
    void start(const TileId &tile, std::optional<MapTileDiskCache::Stored> stale);
    void finish(const TileId &tile, QNetworkReply *reply);
    void refuseOversized(const TileId &tile, QNetworkReply *reply);
    void forget();
    // `contentType` as the server declared it.
    void decodeLater(const TileId &tile, const QByteArray &data, const QByteArray &contentType);
    void failed(const TileId &tile);
    void undrawable(const TileId &tile);
    void decodeNext();
    void decoded(const TileId &tile, const QImage &picture, const QString &failure);
    [[nodiscard]] bool isWanted(const TileId &tile) const;

    QNetworkAccessManager *m_network;
    MapTileSource m_source;
    QString m_cacheDirectory;
    Limits m_limits;
    std::unique_ptr<MapTileDiskCache> m_disk;
    MapTileMemory m_memory;

    QHash<const void *, QList<TileId>> m_requests;
    QSet<TileId> m_wanted;
    QHash<TileId, Fetch> m_fetching;
    QHash<TileId, Retry> m_retries;
    // Tiles the disk holds no fresh copy of, so that each is looked for once.
    QSet<TileId> m_notOnDisk;
    // Answers waiting to be decoded or being decoded, and their tiles.
    std::deque<Answer> m_answers;
    QSet<TileId> m_decoding;
    MapTileDecoder m_decoder;
    QElapsedTimer m_clock;
    QTimer m_retryTimer;
    bool m_pumpQueued = false;
};
