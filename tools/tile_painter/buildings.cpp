/*
 * Places building footprints inside a world rectangle: the world is cut into square blocks of 4 ×
 * 4 plots, each block's plan comes from a hash of its grid position, and each planned rectangle is
 * kept only if it lies wholly in the built-up area and keeps clear of roads, rivers and greens.
 * The same block therefore always gets the same buildings, whichever rectangle asks for it. Plans
 * are laid out in metres and scaled to world units by scene.worldPerMetre.
 */
#include "buildings.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Buildings {

namespace {

constexpr double plotMetres = 32;

// SplitMix64: a good spread from a plot's number, the same on every machine.
std::uint64_t mix(std::uint64_t z)
{
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

double unit(std::uint64_t bits)
{
    // Keeps the top 53 bits, so the result is exact in a double and lies in [0, 1): all ones gives
    // (2^53 − 1) / 2^53, just under 1.
    return double(bits >> 11) / double(1ull << 53);
}

double squaredDistanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double length2 = QPointF::dotProduct(ab, ab);
    // t is where p projects onto the segment, clamped to its ends; a zero-length segment counts as
    // point a. Example: a (0,0), b (10,0), p (15,3): t is 1.5, clamped to 1, so the offset is
    // (5,3) and the result is 34.
    const double t = length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / length2, 0.0, 1.0) : 0.0;
    const QPointF off = p - (a + ab * t);
    return QPointF::dotProduct(off, off);
}

bool segmentMeetsRect(const QPointF &a, const QPointF &b, const QRectF &rect)
{
    if (rect.contains(a) || rect.contains(b))
        return true;
    const QPointF corners[] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    const auto side = [](const QPointF &p, const QPointF &q, const QPointF &r) {
        return (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
    };
    for (int i = 0; i < 4; ++i) {
        const QPointF &c = corners[i];
        const QPointF &d = corners[(i + 1) % 4];
        // A product at or below zero counts touching or collinear ends as meeting, so a segment
        // that only grazes an edge still counts.
        if (side(a, b, c) * side(a, b, d) <= 0 && side(c, d, a) * side(c, d, b) <= 0)
            return true;
    }
    return false;
}

// Whether a line passes within `clearance` of a box (or through it).
bool passesWithin(const QPolygonF &line, const QRectF &rect, double clearance)
{
    const QRectF grown = rect.adjusted(-clearance, -clearance, clearance, clearance);
    const double clearance2 = clearance * clearance;
    const QPointF corners[] = {rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
    for (qsizetype i = 1; i < line.size(); ++i) {
        const QPointF &a = line[i - 1];
        const QPointF &b = line[i];
        // Skips segments whose bounding box misses the grown box; they cannot come within the
        // clearance.
        if (std::max(a.x(), b.x()) < grown.left() || std::min(a.x(), b.x()) > grown.right() ||
            std::max(a.y(), b.y()) < grown.top() || std::min(a.y(), b.y()) > grown.bottom())
            continue;
        if (segmentMeetsRect(a, b, rect))
            return true;
        // A segment that misses the box comes closest to it either at one of its corners or at one
        // of the segment's ends, so these two checks cover every near miss.
        for (const QPointF &c : corners) {
            if (squaredDistanceToSegment(c, a, b) < clearance2)
                return true;
        }
        for (const QPointF &end : {a, b}) {
            const double dx = std::max({rect.left() - end.x(), 0.0, end.x() - rect.right()});
            const double dy = std::max({rect.top() - end.y(), 0.0, end.y() - rect.bottom()});
            if (dx * dx + dy * dy < clearance2)
                return true;
        }
    }
    return false;
}

// Half a street's width with its pavement: what a building keeps clear of
// the middle of the street.
double clearanceMetres(Scene::RoadKind kind)
{
    switch (kind) {
    case Scene::RoadKind::Expressway:
        return 20;
    case Scene::RoadKind::Main:
        return 15;
    case Scene::RoadKind::Side:
        return 8;
    }
    // Reached only for a kind outside the listed ones.
    return 8;
}

// The buildings a block of 4 × 4 plots would have if nothing stood in the
// way: rows of long slabs, as in a housing estate; towers, one a plot; or
// buildings of every size, one a plot. Metres from the block's corner.
QList<QRectF> blockPlan(std::uint64_t seed)
{
    QList<QRectF> plan;
    const double kind = unit(seed);
    // About 45% of blocks get slabs: two columns, each 64 m (two plots) wide, with the slab
    // centred in it, and three rows 42 m apart starting 12 m in. A 50 m slab starts at x 7 and x
    // 71.
    if (kind < 0.45) {
        const double depth = 12 + 2 * unit(mix(seed + 1));
        const double length = 44 + 12 * unit(mix(seed + 2));
        for (int row = 0; row < 3; ++row) {
            for (int column = 0; column < 2; ++column)
                plan.append(QRectF(column * 64 + (64 - length) / 2, row * 42 + 12, length, depth));
        }
    } else {
        // About 25% of blocks get towers and the remaining 30% get mixed sizes. Each plot stays
        // empty with a chance of 14%.
        const bool towers = kind < 0.7;
        for (int j = 0; j < 4; ++j) {
            for (int i = 0; i < 4; ++i) {
                const std::uint64_t plot = mix(seed + 16 + j * 4 + i);
                if (unit(plot) < 0.14)
                    continue;
                const double width = towers ? 16 + 6 * unit(mix(plot + 1)) : 12 + 16 * unit(mix(plot + 1));
                const double height = towers ? width : 10 + 17 * unit(mix(plot + 2));
                // The building sits between a quarter and three quarters of the spare room.
                // Example: a 20 m building leaves 12 m, so its offset is 3 to 9 m.
                const double x = i * plotMetres + (plotMetres - width) * (0.25 + 0.5 * unit(mix(plot + 3)));
                const double y = j * plotMetres + (plotMetres - height) * (0.25 + 0.5 * unit(mix(plot + 4)));
                plan.append(QRectF(x, y, width, height));
            }
        }
    }
    return plan;
}

} // namespace

QList<QRectF> in(const Scene &scene, const QRectF &world)
{
    QList<QRectF> footprints;
    const double metre = scene.worldPerMetre;
    const double block = 4 * plotMetres * metre;
    const QRectF area = world.intersected(scene.builtUp);
    if (area.isEmpty())
        return footprints;
    const double reach = 25 * metre;
    QList<const Scene::Road *> roads;
    for (const Scene::Road &road : scene.roads) {
        // Roads are kept when their bounds come within a block plus 25 m of the area, so a
        // footprint of a block that straddles the area's edge is still tested against them.
        if (meets(road.bounds, area.adjusted(-block - reach, -block - reach, block + reach, block + reach)))
            roads.append(&road);
    }
    // floor keeps negative coordinates in the block that holds them: −1 gives index −1, not 0.
    const auto first = [block](double v) { return qint64(std::floor(v / block)); };
    for (qint64 j = first(area.top()); j * block < area.bottom(); ++j) {
        for (qint64 i = first(area.left()); i * block < area.right(); ++i) {
            const QPointF corner(i * block, j * block);
            for (const QRectF &planned :
                 blockPlan(mix(std::uint64_t(i) * 0x1F1F1F1Full ^ mix(std::uint64_t(j))))) {
                const QRectF footprint(corner + planned.topLeft() * metre, planned.size() * metre);
                // The whole footprint must lie in the built-up area, not just part of it.
                if (!scene.builtUp.contains(footprint))
                    continue;
                const bool clear =
                    std::none_of(roads.begin(), roads.end(),
                                 [&](const Scene::Road *road) {
                                     return passesWithin(road->points, footprint,
                                                         clearanceMetres(road->kind) * metre);
                                 }) &&
                    std::none_of(scene.rivers.begin(), scene.rivers.end(),
                                 [&](const Scene::River &river) {
                                     return passesWithin(river.points, footprint,
                                                         river.width / 2 + 8 * metre);
                                 }) &&
                    std::none_of(scene.greens.begin(), scene.greens.end(), [&](const Scene::Green &green) {
                        // A footprint counts as blocked when its centre is inside the green or the
                        // green's outline comes within 6 m of it.
                        return green.outline.containsPoint(footprint.center(), Qt::OddEvenFill) ||
                               passesWithin(green.outline, footprint, 6 * metre);
                    });
                if (clear)
                    footprints.append(footprint);
            }
        }
    }
    return footprints;
}

} // namespace Buildings
