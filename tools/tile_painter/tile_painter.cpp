/*
 * Paints one map tile of a scene into a 256-pixel image, and encodes it as PNG. The world is a
 * unit square, and at zoom z each tile covers 1/2^z of it on each side; the Canvas scales world
 * points to the level's pixels and subtracts the tile's origin. paint checks the tile with covers
 * and places the level's labels once through layout. It then draws each layer over the earlier
 * ones: greens, water, buildings, roads, symbols and labels, with the edge fade last.
 */
#include "tile_painter.h"

#include "buildings.h"
#include "tile_style.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// How far the painted area's edge fades into the plain ground.
constexpr double fadeMetres = 1000;

// One tile being painted: world coordinates to the tile's pixels.
struct Canvas
{
    QPainter &painter;
    int zoom;
    double scale;   // pixels per world unit
    QPointF origin; // the tile's top left in the level's pixels
    QRectF world;   // what the tile shows, in world coordinates

    // Example at zoom 15, tile (3, 5): scale is 256 · 32768 = 8388608 and origin is (768, 1280),
    // so the world point (3/32768, 5/32768) maps to (0, 0).
    [[nodiscard]] QPointF map(const QPointF &p) const { return p * scale - origin; }
    [[nodiscard]] QPolygonF map(const QPolygonF &line) const
    {
        return QTransform(scale, 0, 0, scale, -origin.x(), -origin.y()).map(line);
    }
    // Whether a box of world coordinates, grown by `pixels`, reaches into the tile.
    [[nodiscard]] bool reaches(const QRectF &box, double pixels) const
    {
        // Turns the pixel margin into world units, so that a stroke or pen spilling past a shape's
        // bounds still counts as reaching the tile.
        const double grow = pixels / scale;
        return meets(box.adjusted(-grow, -grow, grow, grow), world);
    }
};

void paintGreens(const Canvas &c, const Scene &scene)
{
    for (const Scene::Green &green : scene.greens) {
        // Two pixels of slack cover the one-pixel park edge.
        if (!c.reaches(green.outline.boundingRect(), 2))
            continue;
        const bool park = green.kind == Scene::GreenKind::Park;
        c.painter.setBrush(QColor::fromRgba(park ? TileStyle::park : TileStyle::plaza));
        c.painter.setPen(park && c.zoom >= 15 ? QPen(QColor::fromRgba(TileStyle::parkEdge), 1) : Qt::NoPen);
        c.painter.drawPolygon(c.map(green.outline));
    }
}

void paintWater(const Canvas &c, const Scene &scene)
{
    for (const Scene::River &river : scene.rivers) {
        // At least 1.2 pixels wide, so that a narrow river stays visible when the scale is small.
        const double width = std::max(1.2, river.width * c.scale);
        if (!c.reaches(river.bounds, width))
            continue;
        c.painter.setPen(
            QPen(QColor::fromRgba(TileStyle::water), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        c.painter.setBrush(Qt::NoBrush);
        c.painter.drawPolyline(c.map(river.points));
    }
}

void paintBuildings(const Canvas &c, const Scene &scene)
{
    if (c.zoom < TileStyle::buildingsFrom)
        return;
    // Plots a little beyond the tile, so that a building across its edge is whole.
    const double margin = 40 * scene.worldPerMetre;
    const QList<QRectF> footprints = Buildings::in(scene, c.world.adjusted(-margin, -margin, margin, margin));
    c.painter.setBrush(QColor::fromRgba(TileStyle::building));
    c.painter.setPen(c.zoom >= 17 ? QPen(QColor::fromRgba(TileStyle::buildingEdge), 1) : Qt::NoPen);
    for (const QRectF &footprint : footprints)
        c.painter.drawRect(QRectF(c.map(footprint.topLeft()), c.map(footprint.bottomRight())));
}

// Every casing first, then every fill, each from side streets up, so that
// crossings join and a wider road runs over a narrower one.
void paintRoads(const Canvas &c, const Scene &scene)
{
    using Kind = Scene::RoadKind;
    // The casing pass strokes each road wide in the casing colour, and the fill pass strokes it
    // narrower over that, leaving a rim.
    for (const bool casing : {true, false}) {
        for (const Kind kind : {Kind::Side, Kind::Main, Kind::Expressway}) {
            const double fill = TileStyle::roadWidth(kind, c.zoom);
            const double edge = TileStyle::casingWidth(kind, c.zoom);
            // A kind with no fill at this zoom is skipped in both passes; a kind with no casing is
            // skipped only in the casing pass.
            if (fill <= 0 || (casing && edge <= 0))
                continue;
            // Example: a main road at zoom 16 has fill 9 and casing 1.0, so the casing stroke is
            // 11 pixels and 1 pixel of it shows on each side.
            const double width = casing ? fill + 2 * edge : fill;
            const QRgb colour = kind == Kind::Expressway
                                    ? (casing ? TileStyle::expresswayCasing : TileStyle::expressway)
                                    : (casing ? TileStyle::casing : TileStyle::street);
            c.painter.setPen(
                QPen(QColor::fromRgba(colour), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            c.painter.setBrush(Qt::NoBrush);
            for (const Scene::Road &road : scene.roads) {
                // Culled with the full stroke width as margin, so a road just outside the tile
                // whose stroke spills in is still drawn.
                if (road.kind == kind && c.reaches(road.bounds, width))
                    c.painter.drawPolyline(c.map(road.points));
            }
        }
    }
}

void paintSymbols(const Canvas &c, const LabelLayout &layout)
{
    for (const LabelLayout::Symbol &symbol : layout.symbols()) {
        const QPointF at = symbol.centre - c.origin;
        const double r = symbol.radius;
        // Centres are in the level's pixels; each symbol is culled by its radius plus two pixels
        // of pen against the tile's square.
        if (at.x() < -r - 2 || at.y() < -r - 2 || at.x() > TilePainter::tileSize + r + 2 ||
            at.y() > TilePainter::tileSize + r + 2)
            continue;
        const bool station = symbol.kind == Scene::PlaceKind::Station;
        c.painter.setPen(QPen(Qt::white, station ? 1.5 : 1.2));
        c.painter.setBrush(QColor::fromRgba(station ? TileStyle::station : TileStyle::community));
        c.painter.drawEllipse(at, r, r);
        // A parcel on the larger station symbols; its middle stays the station's colour.
        if (station && r >= 6) {
            const double half = r * 0.42;
            c.painter.setPen(QPen(Qt::white, 1.3));
            c.painter.setBrush(Qt::NoBrush);
            c.painter.drawRect(QRectF(at.x() - half, at.y() - half, 2 * half, 2 * half));
        }
    }
}

void paintLabel(const Canvas &c, const LabelLayout::Label &label)
{
    const QFont font = TileStyle::font(label.style, c.zoom);
    const QFontMetricsF metrics(font);
    // Offset from the baseline to the text's vertical middle, so that glyphs are centred on the
    // label's centre.
    const double middle = (metrics.ascent() - metrics.descent()) / 2;
    QPainterPath path;
    if (label.along) {
        path.addText(QPointF(-metrics.horizontalAdvance(label.text) / 2, middle), font, label.text);
    } else {
        // Characters stacked one per row; with three at 12 pixels the step is 13, top is -19.5,
        // and the rows' middles fall at -13, 0 and 13.
        const double step = font.pixelSize() + 1.0;
        const double top = -step * label.text.size() / 2;
        for (qsizetype i = 0; i < label.text.size(); ++i) {
            const QString character = label.text.mid(i, 1);
            path.addText(QPointF(-metrics.horizontalAdvance(character) / 2, top + (i + 0.5) * step + middle),
                         font, character);
        }
    }
    c.painter.save();
    c.painter.translate(label.centre - c.origin);
    c.painter.rotate(label.angle);
    // Halo first, then the fill over it, so the white outline shows only around the glyphs.
    c.painter.strokePath(
        path, QPen(QColor::fromRgba(TileStyle::halo), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c.painter.fillPath(path, TileStyle::textColour(label.style));
    c.painter.restore();
}

void paintLabels(const Canvas &c, const LabelLayout &layout)
{
    const QRectF tile(c.origin, QSizeF(TilePainter::tileSize, TilePainter::tileSize));
    for (const LabelLayout::Label &label : layout.labels()) {
        // The label box is in level pixels, grown by 3 pixels for the halo.
        if (label.box.adjusted(-3, -3, 3, 3).intersects(tile))
            paintLabel(c, label);
    }
}

// Outside the area the plain ground; inside its edge everything fades into it.
void fadeEdge(const Canvas &c, const Scene &scene)
{
    // Area and band are in this tile's pixels; the band is fadeMetres taken to world units, then
    // to pixels.
    const QRectF area(c.map(scene.area.topLeft()), c.map(scene.area.bottomRight()));
    const double band = fadeMetres * scene.worldPerMetre * c.scale;
    const QRectF tile(0, 0, TilePainter::tileSize, TilePainter::tileSize);
    // A tile wholly inside the unfaded core is left as painted.
    if (area.adjusted(band, band, -band, -band).contains(tile))
        return;
    const QColor ground = QColor::fromRgba(TileStyle::ground);
    QColor clear = ground;
    clear.setAlpha(0);
    QPainterPath outside;
    // Grown by a pixel so that antialiasing leaves no seam at the tile's border.
    outside.addRect(tile.adjusted(-1, -1, 1, 1));
    QPainterPath inside;
    inside.addRect(area);
    c.painter.fillPath(outside.subtracted(inside), ground);
    // Opaque ground at the area's edge fading to transparent band pixels inside it; in the corners
    // two strips overlap.
    const auto fade = [&](const QPointF &from, const QPointF &to, const QRectF &strip) {
        QLinearGradient gradient(from, to);
        gradient.setColorAt(0, ground);
        gradient.setColorAt(1, clear);
        c.painter.fillRect(strip.intersected(tile.adjusted(-1, -1, 1, 1)), gradient);
    };
    const double left = area.left(), right = area.right(), top = area.top(), bottom = area.bottom();
    fade({left, 0}, {left + band, 0}, QRectF(left, top, band, area.height()));
    fade({right, 0}, {right - band, 0}, QRectF(right - band, top, band, area.height()));
    fade({0, top}, {0, top + band}, QRectF(left, top, area.width(), band));
    fade({0, bottom}, {0, bottom - band}, QRectF(left, bottom - band, area.width(), band));
}

} // namespace

TilePainter::TilePainter(Scene scene) : m_scene(std::move(scene)) {}

bool TilePainter::covers(const TileId &tile) const
{
    // Zooms beyond the 25 layout slots are refused here, which lets layout index its arrays by
    // zoom unchecked.
    if (tile.z < m_scene.minZoom || tile.z > m_scene.maxZoom || tile.z >= int(m_placed.size()))
        return false;
    const qint64 count = qint64(1) << tile.z;
    if (tile.x < 0 || tile.y < 0 || tile.x >= count || tile.y >= count)
        return false;
    const QRectF world(double(tile.x) / count, double(tile.y) / count, 1.0 / count, 1.0 / count);
    return world.intersects(m_scene.area);
}

const LabelLayout &TilePainter::layout(int zoom) const
{
    // call_once places a level exactly once; other threads asking for the same level wait, then
    // share that layout.
    std::call_once(m_placed[zoom], [&] { m_layouts[zoom] = std::make_unique<LabelLayout>(m_scene, zoom); });
    return *m_layouts[zoom];
}

QImage TilePainter::paint(const TileId &tile) const
{
    if (!covers(tile))
        return {};
    QImage image(tileSize, tileSize, QImage::Format_RGB32);
    // A fixed resolution: nothing of the machine's screen reaches the file.
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    image.fill(QColor::fromRgba(TileStyle::ground));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double scale = tileSize * std::exp2(tile.z);
    const double count = std::exp2(tile.z);
    const Canvas canvas{painter, tile.z, scale, QPointF(tile.x, tile.y) * tileSize,
                        QRectF(tile.x / count, tile.y / count, 1 / count, 1 / count)};
    // Placed before drawing, so the first tile of a level pays for all its labels.
    const LabelLayout &labels = layout(tile.z);
    paintGreens(canvas, m_scene);
    paintWater(canvas, m_scene);
    paintBuildings(canvas, m_scene);
    paintRoads(canvas, m_scene);
    paintSymbols(canvas, labels);
    paintLabels(canvas, labels);
    // Last, so the fade also covers roads, symbols and labels near the area's edge.
    fadeEdge(canvas, m_scene);
    return image;
}

QByteArray TilePainter::png(const TileId &tile) const
{
    const QImage image = paint(tile);
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.write(image);
    return bytes;
}
