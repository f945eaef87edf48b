#pragma once

#include "platform/map/map_projection.h"
#include "platform/map/map_tile_grid.h"
#include "platform/map/map_tile_memory.h"
#include "platform/map/map_tile_source.h"

#include <QImage>
#include <QList>
#include <QRectF>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

class QPainter;

// What a map draws of its base layer and asks for. It draws whole levels of
// its source: the nearest level to its zoom, scaled (the highest level beyond
// the source's range, none far below it). Each tile of that level that meets
// the area laid out is a cell, filled by what memory holds: the tile itself;
// while it is missing, its nearest loaded ancestor's part scaled up, with any
// loaded children over it, so that a zoom or a pan never shows bare ground
// where something was drawn before; nothing when the server has no tile there.
namespace MapTileLayer {

// How far up a missing tile's stand-in is looked for: six levels up, a tile's
// part is four pixels wide.
constexpr int maxAncestorLevels = 6;

// One picture drawn into a cell: the tile it comes from, the pixels of that
// picture, and the world box they cover.
struct Piece
{
    TileId picture;
    QRectF source;
    QRectF world;

    friend bool operator==(const Piece &, const Piece &) = default;
};

struct Cell
{
    TileId tile;
    // Drawn in order: the tile, or an ancestor's part and any of four children.
    std::array<Piece, 5> pieces;
    int count = 0;

    [[nodiscard]] bool sameDrawing(const Cell &other) const
    {
        return count == other.count &&
               std::equal(pieces.cbegin(), pieces.cbegin() + count, other.pieces.cbegin());
    }
};

struct Plan
{
    std::optional<int> level;
    TileGrid::Span span;
    std::vector<Cell> cells;
};

// The level a camera's zoom is drawn from.
[[nodiscard]] std::optional<int> levelFor(const MapProjection &projection, const MapTileSource &source);

// The tiles a map asks for: the view and one tile around it at the level it
// draws, and the same ordered nearest the view's centre first.
[[nodiscard]] TileGrid::Span wantedSpan(const MapProjection &projection, const MapTileSource &source);
[[nodiscard]] QList<TileId> wanted(const MapProjection &projection, const TileGrid::Span &span);

// The cells meeting `area` (screen points of `layout`), from what `memory`
// holds, into `out` (whose room is kept); each picture used counts as drawn now.
void plan(const MapProjection &layout, const QRectF &area, const MapTileSource &source, MapTileMemory &memory,
          Plan &out);

// The corners of a world box on the screen of `layout` (top left, top right,
// bottom left, bottom right); on a map with north up, on whole device pixels,
// so that neighbouring tiles meet without a seam.
[[nodiscard]] std::array<QPointF, 4> corners(const QRectF &world, const MapProjection &layout, qreal ratio);

// Draws the cells of `plan` that reach into `box` (screen points of `layout`),
// scaled smoothly or, cheaper in motion, not.
void paint(QPainter *painter, const Plan &plan, const MapProjection &layout, const QRectF &box,
           const MapTileMemory &memory, qreal ratio, bool smooth = true);

// The screen boxes (points of `layout`, within `area`) of the cells whose
// drawing differs between two plans of the same level.
[[nodiscard]] QList<QRectF> changedBoxes(const Plan &before, const Plan &after, const MapProjection &layout,
                                         const QRectF &area);

} // namespace MapTileLayer
