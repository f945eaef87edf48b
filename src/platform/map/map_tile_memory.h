#pragma once

#include "platform/map/map_tile_grid.h"

#include <QHash>
#include <QImage>
#include <QSet>

// Decoded tiles in memory, at most `maxBytes` of pixels in all, the least
// recently drawn going first; but the tiles the maps show (each map's screen
// and the ring about it) stay whatever the bound, so that a screen of the
// largest tiles, more than the bound, is never evicted while it shows and
// asked for again, and again; past the bound, only shown tiles are held. A
// tile the server has not (a 404) is kept as empty, so that it is neither
// drawn nor asked for again.
class MapTileMemory
{
public:
    static constexpr qint64 defaultMaxBytes = 48LL * 1024 * 1024;

    explicit MapTileMemory(qint64 maxBytes = defaultMaxBytes) : m_maxBytes(maxBytes) {}

    // The picture, or null when the tile is not here or empty.
    [[nodiscard]] const QImage *picture(const TileId &tile) const;
    [[nodiscard]] bool contains(const TileId &tile) const { return m_entries.contains(tile); }
    [[nodiscard]] bool isEmpty(const TileId &tile) const;

    void insert(const TileId &tile, const QImage &picture);
    void insertEmpty(const TileId &tile);
    // The tile was drawn now.
    void touch(const TileId &tile);
    void clear();
    // The tiles the maps show now, in place of those before: none of them is
    // evicted until it leaves the set.
    void setShown(QSet<TileId> tiles);

    [[nodiscard]] qint64 bytes() const { return m_bytes; }
    [[nodiscard]] qint64 maxBytes() const { return m_maxBytes; }
    void setMaxBytes(qint64 bytes);
    [[nodiscard]] qsizetype count() const { return m_entries.size(); }
    // What the shown tiles held here take.
    [[nodiscard]] qint64 shownBytes() const;

private:
    struct Entry
    {
        QImage picture;
        qint64 bytes = 0;
        quint64 used = 0;
    };

    void put(const TileId &tile, Entry entry);
    void evict();

    QHash<TileId, Entry> m_entries;
    QSet<TileId> m_shown;
    qint64 m_maxBytes;
    qint64 m_bytes = 0;
    quint64 m_clock = 0;
};
