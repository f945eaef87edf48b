/*
 * Chooses the tile level a camera draws, lists the tiles to fetch around the view, and turns what
 * memory holds into a plan of cells that paint draws and changedBoxes compares. plan fills its
 * cells through fill from the memory, and paint then reads the same memory, so a picture evicted
 * between the two is skipped rather than drawn. corners places every piece on the screen, snapped
 * to device pixels when the map is not turned.
 */
#include "map_tile_layer.h"

#include <QHash>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace MapTileLayer {

std::optional<int> levelFor(const MapProjection &projection, const MapTileSource &source)
{
    // An empty source has no levels, so no tile is drawn or asked for.
    if (source.isEmpty())
        return std::nullopt;
    return TileGrid::levelFor(projection.camera().zoom, source.minZoom, source.maxZoom);
}

TileGrid::Span wantedSpan(const MapProjection &projection, const MapTileSource &source)
{
    const std::optional<int> level = levelFor(projection, source);
    if (!level)
        return {};
    // The whole viewport, taken into world coordinates, gives the span at that level; an empty
    // span means the view misses the world and is returned as it is.
    TileGrid::Span span = TileGrid::covering(
        projection.screenRectToWorld(QRectF(QPointF(0, 0), projection.viewport())), *level);
    if (span.isEmpty())
        return span;
    // One tile of margin on each side, clamped to the grid: at level 3 the last index is 7, so
    // columns 0 to 7 stay 0 to 7 while columns 2 to 4 become 1 to 5.
    const int last = TileGrid::tilesAcross(*level) - 1;
    span.left = std::max(0, span.left - 1);
    span.top = std::max(0, span.top - 1);
    span.right = std::min(last, span.right + 1);
    span.bottom = std::min(last, span.bottom + 1);
    return span;
}

QList<TileId> wanted(const MapProjection &projection, const TileGrid::Span &span)
{
    QList<TileId> tiles;
    if (span.isEmpty())
        return tiles;
    tiles.reserve((span.right - span.left + 1) * (span.bottom - span.top + 1));
    for (int y = span.top; y <= span.bottom; ++y) {
        for (int x = span.left; x <= span.right; ++x)
            tiles.append({span.z, x, y});
    }
    // Tiles are ordered by the squared distance from the view centre's world point to each tile's
    // centre; the stable sort keeps row-major order among equal distances, so the same view always
    // gives the same list.
    const QPointF centre = projection.screenToWorld(projection.centre());
    const auto distance = [&centre](const TileId &tile) {
        const QPointF d = TileGrid::worldBox(tile).center() - centre;
        return d.x() * d.x() + d.y() * d.y();
    };
    std::stable_sort(tiles.begin(), tiles.end(),
                     [&distance](const TileId &a, const TileId &b) { return distance(a) < distance(b); });
    return tiles;
}

namespace {

// The pixels of a whole 256-pixel tile, the source of a piece drawn from its own picture.
const QRectF wholeTile(0, 0, TileGrid::tilePixels, TileGrid::tilePixels);

void fill(Cell &cell, const MapTileSource &source, MapTileMemory &memory)
{
    const TileId &tile = cell.tile;
    // Each piece used is touched, so memory counts it as just drawn and evicts it after older
    // ones.
    const auto add = [&cell, &memory](const TileId &picture, const QRectF &pixels, const QRectF &world) {
        memory.touch(picture);
        cell.pieces[size_t(cell.count++)] = Piece{picture, pixels, world};
    };
    // The tile's own picture covers the cell alone; a tile known to be empty gets no piece at all.
    if (memory.picture(tile)) {
        add(tile, wholeTile, TileGrid::worldBox(tile));
        return;
    }
    if (memory.isEmpty(tile))
        return;
    // Ancestors are looked for at most six levels up and never below the source's lowest level;
    // only the nearest one found supplies the part of its picture over this tile.
    const int levelsUp = std::min(maxAncestorLevels, tile.z - source.minZoom);
    for (int up = 1; up <= levelsUp; ++up) {
        const TileId above = TileGrid::ancestor(tile, up);
        if (memory.picture(above)) {
            add(above, TileGrid::pixelsOf(above, tile), TileGrid::worldBox(tile));
            break;
        }
    }
    // Loaded children one level down are added after the ancestor, so they are drawn over it; a
    // tile at the source's highest level has no children. Index i gives the children in the order
    // (0,0), (1,0), (0,1), (1,1): i = 3 gives x*2+1, y*2+1.
    if (tile.z >= source.maxZoom)
        return;
    for (int i = 0; i < 4; ++i) {
        const TileId child{tile.z + 1, tile.x * 2 + (i & 1), tile.y * 2 + (i >> 1)};
        if (memory.picture(child))
            add(child, wholeTile, TileGrid::worldBox(child));
    }
}

// Device pixels, each edge rounded on its own: two tiles sharing an edge round it alike.
double onPixels(double at, qreal ratio)
{
    // With ratio 2, 10.3 becomes round(20.6) / 2 = 10.5.
    return std::round(at * ratio) / ratio;
}

} // namespace

void plan(const MapProjection &layout, const QRectF &area, const MapTileSource &source, MapTileMemory &memory,
          Plan &out)
{
    // clear keeps the vector's room; with no level the default span has right -1 below left 0, so
    // the loops make no cell.
    out.cells.clear();
    out.level = levelFor(layout, source);
    out.span = out.level ? TileGrid::covering(layout.screenRectToWorld(area), *out.level) : TileGrid::Span();
    for (int y = out.span.top; y <= out.span.bottom; ++y) {
        for (int x = out.span.left; x <= out.span.right; ++x) {
            // Cells follow rows top to bottom and columns left to right.
            Cell &cell = out.cells.emplace_back();
            cell.tile = {*out.level, x, y};
            fill(cell, source, memory);
        }
    }
}

std::array<QPointF, 4> corners(const QRectF &world, const MapProjection &layout, qreal ratio)
{
    std::array<QPointF, 4> points = {
        layout.worldToScreen(world.topLeft()), layout.worldToScreen(world.topRight()),
        layout.worldToScreen(world.bottomLeft()), layout.worldToScreen(world.bottomRight())};
    // Only a north-up map is snapped; turned corners stay exact for the quad mapping in paint.
    if (layout.camera().bearing == 0) {
        for (QPointF &point : points)
            point = QPointF(onPixels(point.x(), ratio), onPixels(point.y(), ratio));
    }
    return points;
}

void paint(QPainter *painter, const Plan &plan, const MapProjection &layout, const QRectF &box,
           const MapTileMemory &memory, qreal ratio, bool smooth)
{
    if (plan.cells.empty())
        return;
    // save and restore give the caller back its own hints and transform.
    painter->save();
    // Tiles meet edge to edge: softened edges would let the ground show between them.
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    const bool turned = layout.camera().bearing != 0;
    const QTransform base = painter->transform();
    for (const Cell &cell : plan.cells) {
        // Cells with no pieces, or whose tile box misses box, are passed over.
        if (cell.count == 0 || !layout.worldRectToScreen(TileGrid::worldBox(cell.tile)).intersects(box))
            continue;
        for (int i = 0; i < cell.count; ++i) {
            const Piece &piece = cell.pieces[size_t(i)];
            const QImage *picture = memory.picture(piece.picture);
            // A picture evicted since the plan was made is skipped.
            if (!picture)
                continue;
            // A picture of another size than 256 (a high-density tile) covers the same box.
            const double scale = double(picture->width()) / TileGrid::tilePixels;
            // A 512-pixel picture gives scale 2, so an ancestor part of (64, 0, 64, 64) is read as
            // (128, 0, 128, 128).
            const QRectF source(piece.source.topLeft() * scale, piece.source.size() * scale);
            const std::array<QPointF, 4> at = corners(piece.world, layout, ratio);
            if (!turned) {
                // With north up, the rounded top-left and bottom-right corners make the target
                // rectangle.
                painter->drawImage(QRectF(at[0], at[3]), *picture, source);
                continue;
            }
            QTransform onto;
            const QPolygonF from(
                {source.topLeft(), source.topRight(), source.bottomRight(), source.bottomLeft()});
            // The source rectangle's corners, taken clockwise, map onto the screen corners in the
            // same order, hence at[3] before at[2]; a mapping that cannot be made skips the piece.
            if (!QTransform::quadToQuad(from, QPolygonF({at[0], at[1], at[3], at[2]}), onto))
                continue;
            // The mapping is applied before the caller's transform, and the base is put back after
            // each piece.
            painter->setTransform(onto * base);
            painter->drawImage(source, *picture, source);
            painter->setTransform(base);
        }
    }
    painter->restore();
}

QList<QRectF> changedBoxes(const Plan &before, const Plan &after, const MapProjection &layout,
                           const QRectF &area)
{
    QList<QRectF> boxes;
    QHash<TileId, const Cell *> old;
    // Cells are compared only within one level; after a change of level the map stays empty, so
    // every new cell counts as changed.
    if (before.level == after.level) {
        for (const Cell &cell : before.cells)
            old.insert(cell.tile, &cell);
    }
    for (const Cell &cell : after.cells) {
        // A tile absent from the earlier plan gives null here and is always reported.
        const Cell *was = old.value(cell.tile);
        if (was && was->sameDrawing(cell))
            continue;
        // Whole points outward, the picture's grid.
        const QRectF box = layout.worldRectToScreen(TileGrid::worldBox(cell.tile)).intersected(area);
        // Left 10.5 and right 20.2 become 10 and 21.
        if (!box.isEmpty())
            boxes.append(QRectF(QPointF(std::floor(box.left()), std::floor(box.top())),
                                QPointF(std::ceil(box.right()), std::ceil(box.bottom()))));
    }
    return boxes;
}

} // namespace MapTileLayer
