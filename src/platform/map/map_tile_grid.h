#pragma once

#include <QHashFunctions>
#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <optional>

// The tiles of the Web-Mercator grid: at level z the world (0 to 1 both ways,
// as WebMercator's world coordinates) is cut into 2^z by 2^z squares of 256
// pixels, numbered x eastwards and y southwards from the north-west corner.
struct TileId
{
    int z = 0;
    int x = 0;
    int y = 0;

    friend bool operator==(const TileId &, const TileId &) = default;
    friend size_t qHash(const TileId &tile, size_t seed = 0)
    {
        return qHashMulti(seed, tile.z, tile.x, tile.y);
    }
};

namespace TileGrid {

constexpr int tilePixels = 256;

[[nodiscard]] inline int tilesAcross(int z)
{
    return 1 << z;
}

// The whole level that draws `zoom` from a source of levels `lowest` to
// `highest`: the nearest one (fractional zooms scale it), the highest one
// beyond it; none more than half a level below the lowest, where its tiles
// would shrink past half their size.
[[nodiscard]] std::optional<int> levelFor(double zoom, int lowest, int highest);

// The tile at level z holding a world point, kept inside the grid.
[[nodiscard]] TileId tileAt(const QPointF &world, int z);
// Where the point lies in that tile, in its pixels from its top left.
[[nodiscard]] QPointF pixelIn(const QPointF &world, int z);
// The world box a tile covers.
[[nodiscard]] QRectF worldBox(const TileId &tile);
// The tile `levels` above, which holds this one (levels >= 0, at most tile.z).
[[nodiscard]] TileId ancestor(const TileId &tile, int levels);
// The pixels of `above` (an ancestor of `tile`) that show `tile`.
[[nodiscard]] QRectF pixelsOf(const TileId &above, const TileId &tile);

// The tiles of level z whose boxes meet a world box: columns left to right
// and rows top to bottom, inclusive; empty when the box misses the world.
struct Span
{
    int z = 0;
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    [[nodiscard]] bool isEmpty() const { return right < left || bottom < top; }
    [[nodiscard]] bool contains(const TileId &tile) const
    {
        return tile.z == z && tile.x >= left && tile.x <= right && tile.y >= top && tile.y <= bottom;
    }
    friend bool operator==(const Span &, const Span &) = default;
};
[[nodiscard]] Span covering(const QRectF &world, int z);

} // namespace TileGrid
