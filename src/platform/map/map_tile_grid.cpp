/*
 * Maps world coordinates from 0 to 1 onto the tiles of a zoom level and back. It also relates a
 * tile to the levels above it and to the part of their pixels it covers.
 */
#include "map_tile_grid.h"

#include <algorithm>
#include <cmath>

namespace TileGrid {

std::optional<int> levelFor(double zoom, int lowest, int highest)
{
    if (!std::isfinite(zoom) || highest < lowest || zoom < lowest - 0.5)
        return std::nullopt;
    // Rounds to the nearest level: 3.4 gives 3 and 3.5 gives 4. With lowest 2, a zoom of 1.6 gives
    // 2 and 1.4 gives none.
    return std::clamp(int(std::floor(zoom + 0.5)), lowest, highest);
}

TileId tileAt(const QPointF &world, int z)
{
    const int across = tilesAcross(z);
    const auto column = [across](double at) {
        // The right or bottom edge, 1.0, falls in the last tile instead of one past it.
        return std::clamp(int(std::floor(at * across)), 0, across - 1);
    };
    return {z, column(world.x()), column(world.y())};
}

QPointF pixelIn(const QPointF &world, int z)
{
    const TileId tile = tileAt(world, z);
    const double across = tilesAcross(z);
    return {(world.x() * across - tile.x) * tilePixels, (world.y() * across - tile.y) * tilePixels};
}

QRectF worldBox(const TileId &tile)
{
    const double side = 1.0 / tilesAcross(tile.z);
    return {tile.x * side, tile.y * side, side, side};
}

TileId ancestor(const TileId &tile, int levels)
{
    // Each level up is a one-bit shift: (5, 13, 6) two levels up is (3, 3, 1).
    return {tile.z - levels, tile.x >> levels, tile.y >> levels};
}

QRectF pixelsOf(const TileId &above, const TileId &tile)
{
    const int levels = tile.z - above.z;
    const double side = double(tilePixels) / (1 << levels);
    // The low bits that ancestor drops place the tile inside `above`. Two levels down, x 13 gives
    // 13 & 3 = 1, so the tile starts one quarter of the pixels from the left.
    const int mask = (1 << levels) - 1;
    return {(tile.x & mask) * side, (tile.y & mask) * side, side, side};
}

Span covering(const QRectF &world, int z)
{
    const int across = tilesAcross(z);
    Span span{z, 0, 0, -1, -1};
    if (world.right() <= 0 || world.bottom() <= 0 || world.left() >= 1 || world.top() >= 1)
        return span;
    // A box ending on a tile's edge does not reach into the next tile.
    const auto last = [across](double end) {
        // An end of 0.5 with 4 tiles across gives ceil(2) - 1 = 1, not 2.
        return std::clamp(int(std::ceil(end * across)) - 1, 0, across - 1);
    };
    span.left = std::clamp(int(std::floor(world.left() * across)), 0, across - 1);
    span.top = std::clamp(int(std::floor(world.top() * across)), 0, across - 1);
    span.right = last(world.right());
    span.bottom = last(world.bottom());
    return span;
}

} // namespace TileGrid
