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

void MapTileMemory::setMaxBytes(qint64 bytes)
{
    m_maxBytes = bytes;
    evict();
}

// A screen holds a few dozen tiles and the whole cache a couple of hundred:
// a look over all of them for the oldest costs less than keeping an order.
void MapTileMemory::evict()
{
    while (m_bytes > m_maxBytes && !m_entries.isEmpty()) {
        auto oldest = m_entries.begin();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->used < oldest->used)
                oldest = it;
        }
        m_bytes -= oldest->bytes;
        m_entries.erase(oldest);
    }
}
