#include "map_tile_memory.h"

namespace {
// What an empty tile's entry is counted as: its key and bookkeeping.
constexpr qint64 emptyEntryBytes = 64;
} // namespace

const QImage *MapTileMemory::picture(const TileId &tile) const
{
    const auto found = m_entries.constFind(tile);
    return found == m_entries.cend() || found->picture.isNull() ? nullptr : &found->picture;
}

bool MapTileMemory::isEmpty(const TileId &tile) const
{
    const auto found = m_entries.constFind(tile);
    return found != m_entries.cend() && found->picture.isNull();
}

void MapTileMemory::insert(const TileId &tile, const QImage &picture)
{
    put(tile, Entry{picture, picture.sizeInBytes(), 0});
}

void MapTileMemory::insertEmpty(const TileId &tile)
{
    put(tile, Entry{QImage(), emptyEntryBytes, 0});
}

void MapTileMemory::put(const TileId &tile, Entry entry)
{
    entry.used = ++m_clock;
    if (const auto found = m_entries.find(tile); found != m_entries.end())
        m_bytes -= found->bytes;
    m_bytes += entry.bytes;
    m_entries.insert(tile, std::move(entry));
    evict();
}

void MapTileMemory::touch(const TileId &tile)
{
    if (const auto found = m_entries.find(tile); found != m_entries.end())
        found->used = ++m_clock;
}

void MapTileMemory::clear()
{
    m_entries.clear();
    m_bytes = 0;
}

void MapTileMemory::setShown(QSet<TileId> tiles)
{
    m_shown = std::move(tiles);
    evict();
}

qint64 MapTileMemory::shownBytes() const
{
    qint64 bytes = 0;
    for (const TileId &tile : m_shown) {
        if (const auto found = m_entries.constFind(tile); found != m_entries.cend())
            bytes += found->bytes;
    }
    return bytes;
}

void MapTileMemory::setMaxBytes(qint64 bytes)
{
    m_maxBytes = bytes;
    evict();
}

// A screen holds a few dozen tiles and the whole cache a couple of hundred:
// a look over all of them for the oldest costs less than keeping an order.
void MapTileMemory::evict()
{
    while (m_bytes > m_maxBytes) {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (!m_shown.contains(it.key()) && (oldest == m_entries.end() || it->used < oldest->used))
                oldest = it;
        }
        // Only shown tiles left.
        if (oldest == m_entries.end())
            return;
        m_bytes -= oldest->bytes;
        m_entries.erase(oldest);
    }
}
