/*
 * Places the names and symbols of one zoom level once for the whole scene, in that level's pixels.
 * Taken records every box already used in a grid of 256-pixel cells, and each placement first asks
 * it whether a box is free and then claims the box. The constructor's order of calls is the
 * ranking: a later kind only fits round what earlier kinds claimed. Names that follow a road or
 * river are cut wherever another road or a river crosses the line. alongLine then spaces labels
 * over the stretches that are left where the line runs nearly straight, and m_named keeps a name
 * from repeating close to itself.
 */
#include "label_layout.h"

#include <QFontMetricsF>
#include <QHash>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// Room kept clear round every name, in pixels.
constexpr double padding = 3;

// The boxes already taken, in buckets of a grid so that a level with
// thousands of names checks only its neighbours.
constexpr double bucket = 256;

std::optional<double> crossing(const QPointF &a, const QPointF &b, const QPointF &c, const QPointF &d)
{
    // A cheap bounding-box test rejects segments that cannot meet before any division is done.
    if (std::max(a.x(), b.x()) < std::min(c.x(), d.x()) || std::max(c.x(), d.x()) < std::min(a.x(), b.x()) ||
        std::max(a.y(), b.y()) < std::min(c.y(), d.y()) || std::max(c.y(), d.y()) < std::min(a.y(), b.y()))
        return std::nullopt;
    const QPointF r = b - a;
    const QPointF s = d - c;
    const double denominator = r.x() * s.y() - r.y() * s.x();
    // Parallel or zero-length segments give no crossing, even when they overlap along the same
    // line.
    if (std::abs(denominator) < 1e-12)
        return std::nullopt;
    const QPointF ac = c - a;
    const double t = (ac.x() * s.y() - ac.y() * s.x()) / denominator;
    const double u = (ac.x() * r.y() - ac.y() * r.x()) / denominator;
    // Both ends are inclusive, so a crossing at a shared vertex can be reported by both segments
    // that meet there; the overlapping cuts this makes are merged in alongLine.
    if (t < 0 || t > 1 || u < 0 || u > 1)
        return std::nullopt;
    return t;
}

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

// Arc lengths along a line where it crosses another.
QList<double> crossings(const QPolygonF &line, const QPolygonF &other)
{
    QList<double> at;
    double travelled = 0;
    // `travelled` is the arc length up to the segment's start, so each crossing is reported as
    // travelled + t·segment. The results come in segment order and are not sorted.
    for (qsizetype i = 1; i < line.size(); ++i) {
        const double segment = length(line[i] - line[i - 1]);
        for (qsizetype j = 1; j < other.size(); ++j) {
            if (const auto t = crossing(line[i - 1], line[i], other[j - 1], other[j]))
                at.append(travelled + *t * segment);
        }
        travelled += segment;
    }
    return at;
}

// The point at an arc length along a line.
QPointF pointAt(const QPolygonF &line, double s)
{
    // Subtracts each segment's length from s until s falls inside a segment. For (0,0),(3,0),(3,4)
    // and s=5, the first segment leaves s=2 and the result is (3,0)+(0,4)·0.5=(3,2). A negative s
    // extrapolates back along the first segment. An s past the end stops at the last point, and a
    // zero-length segment gives its start point.
    for (qsizetype i = 1; i < line.size(); ++i) {
        const double segment = length(line[i] - line[i - 1]);
        if (s <= segment || i + 1 == line.size())
            return line[i - 1] + (line[i] - line[i - 1]) * (segment > 0 ? std::min(1.0, s / segment) : 0);
        s -= segment;
    }
    // This is reached only for a line with fewer than two points: it gives the single point, or a
    // default QPointF for an empty line.
    return line.value(0);
}

double lineLength(const QPolygonF &line)
{
    double total = 0;
    for (qsizetype i = 1; i < line.size(); ++i)
        total += length(line[i] - line[i - 1]);
    return total;
}

// How far the line strays from the straight chord between two arc lengths.
double straying(const QPolygonF &line, double from, double to)
{
    const QPointF a = pointAt(line, from);
    const QPointF b = pointAt(line, to);
    const QPointF chord = b - a;
    // The chord length is floored so that a zero chord (from == to) does not divide by zero.
    const double chordLength = std::max(1e-9, length(chord));
    double worst = 0;
    // Samples the seven inner eighths and takes the largest perpendicular distance from the chord,
    // computed as |cross(p, chord)| / |chord|.
    for (int step = 1; step < 8; ++step) {
        const QPointF p = pointAt(line, from + (to - from) * step / 8) - a;
        worst = std::max(worst, std::abs(p.x() * chord.y() - p.y() * chord.x()) / chordLength);
    }
    return worst;
}

// Gives an unplaced box at the origin that callers centre on the label. Along: the text's advance
// by one line height. Upright: one line height wide, and one pixel size plus a pixel per character
// tall.
QRectF textBox(const QFont &font, const QString &text, bool along)
{
    const QFontMetricsF metrics(font);
    if (along)
        return QRectF(0, 0, metrics.horizontalAdvance(text), metrics.height());
    return QRectF(0, 0, metrics.height(), text.size() * (font.pixelSize() + 1.0));
}

LabelLayout::Label labelOf(const QString &text, TileStyle::Text style, const QPointF &centre,
                           bool along = true)
{
    // The angle starts at 0 and the box empty; each caller fills the box in before checking it.
    return {text, style, centre, along, 0, QRectF()};
}

} // namespace

// Stores each claimed box in every grid cell it overlaps, so a check looks only at the cells its
// own box covers.
class LabelLayout::Taken
{
public:
    [[nodiscard]] bool isFree(const QRectF &box) const
    {
        // Padding is added only when checking and not when claiming, which keeps claimed boxes at
        // least `padding` apart.
        const QRectF padded = box.adjusted(-padding, -padding, padding, padding);
        bool free = true;
        forBuckets(padded, [&](qint64 key) {
            for (const QRectF &other : m_buckets.value(key)) {
                if (other.intersects(padded))
                    free = false;
            }
        });
        return free;
    }
    void take(const QRectF &box)
    {
        forBuckets(box, [&](qint64 key) { m_buckets[key].append(box); });
    }

private:
    template<typename F> static void forBuckets(const QRectF &box, F &&f)
    {
        // floor, not truncation, so that a negative coordinate falls in its own cell: -10 gives
        // cell -1, not 0.
        const qint64 left = qint64(std::floor(box.left() / bucket));
        const qint64 right = qint64(std::floor(box.right() / bucket));
        const qint64 top = qint64(std::floor(box.top() / bucket));
        const qint64 bottom = qint64(std::floor(box.bottom() / bucket));
        for (qint64 y = top; y <= bottom; ++y) {
            for (qint64 x = left; x <= right; ++x)
                f((y << 32) ^ (x & 0xFFFFFFFF));
        }
    }

    QHash<qint64, QList<QRectF>> m_buckets;
};

// m_scale is the world's width in this level's pixels; zoom 15 gives 256·32768 = 8,388,608.
LabelLayout::LabelLayout(const Scene &scene, int zoom) : m_zoom(zoom), m_scale(256.0 * std::exp2(zoom))
{
    Taken taken;
    placeDistrict(scene, taken);
    placePlaces(scene, Scene::PlaceKind::Station, taken);
    placeRoadNames(scene, Scene::RoadKind::Expressway, taken);
    placeRoadNames(scene, Scene::RoadKind::Main, taken);
    placeWater(scene, taken);
    placeGreens(scene, Scene::GreenKind::Park, taken);
    placePlaces(scene, Scene::PlaceKind::Community, taken);
    placeRoadNames(scene, Scene::RoadKind::Side, taken);
    placeGreens(scene, Scene::GreenKind::Plaza, taken);
}

void LabelLayout::placeDistrict(const Scene &scene, Taken &taken)
{
    if (scene.districtName.isEmpty() || m_zoom > TileStyle::districtUntil)
        return;
    Label label = labelOf(scene.districtName, TileStyle::Text::District, scene.districtAt * m_scale);
    // Below the stations' level it stands on the neighbourhood; from there on
    // it moves above it, out of the stations' way.
    if (m_zoom >= TileStyle::stationsFrom)
        label.centre.ry() -= 28;
    const QRectF box = textBox(TileStyle::font(label.style, m_zoom), label.text, true);
    label.box = box.translated(label.centre - box.center());
    // The district is placed first, so it claims its box without checking.
    taken.take(label.box);
    m_labels.append(label);
}

void LabelLayout::placePlaces(const Scene &scene, Scene::PlaceKind kind, Taken &taken)
{
    const bool station = kind == Scene::PlaceKind::Station;
    // Communities are skipped below communitiesFrom and stations below stationsFrom; community
    // symbols use a fixed radius of 4.5.
    if (m_zoom < (station ? TileStyle::stationsFrom : TileStyle::communitiesFrom))
        return;
    const double radius = station ? TileStyle::stationRadius(m_zoom) : 4.5;
    const TileStyle::Text style = station ? TileStyle::Text::Station : TileStyle::Text::Community;
    const auto symbolBox = [radius](const QPointF &at) {
        return QRectF(at.x() - radius, at.y() - radius, 2 * radius, 2 * radius);
    };
    // Every station's symbol shows, before any name; a community shows with
    // its name or not at all.
    for (const Scene::Place &place : scene.places) {
        if (station && place.kind == kind) {
            m_symbols.append({.kind = kind, .centre = place.at * m_scale, .radius = radius});
            taken.take(symbolBox(place.at * m_scale));
        }
    }
    // Below stationNamesFrom, stations keep their symbols and get no names.
    if (station && m_zoom < TileStyle::stationNamesFrom)
        return;
    for (const Scene::Place &place : scene.places) {
        if (place.kind != kind)
            continue;
        const QPointF at = place.at * m_scale;
        const QRectF box = textBox(TileStyle::font(style, m_zoom), place.name, true);
        // The gap leaves 3 pixels between the symbol's edge and the name.
        const double gap = radius + 3;
        // The candidates, tried in order, are right, left, below and above the symbol (pixel y
        // grows southward). If none is free, a station keeps its unnamed symbol and a community is
        // left out altogether.
        const QPointF offsets[] = {{gap + box.width() / 2, 0},
                                   {-gap - box.width() / 2, 0},
                                   {0, gap + box.height() / 2},
                                   {0, -gap - box.height() / 2}};
        for (const QPointF &offset : offsets) {
            Label label = labelOf(place.name, style, at + offset);
            label.box = box.translated(label.centre - box.center());
            // A community also needs its own symbol's square free, since that square is claimed
            // only now.
            if (!taken.isFree(label.box) || (!station && !taken.isFree(symbolBox(at))))
                continue;
            taken.take(label.box);
            if (!station) {
                taken.take(symbolBox(at));
                m_symbols.append({.kind = kind, .centre = at, .radius = radius});
            }
            m_labels.append(label);
            break;
        }
    }
}

void LabelLayout::placeRoadNames(const Scene &scene, Scene::RoadKind kind, Taken &taken)
{
    if (m_zoom < TileStyle::roadNamesFrom(kind))
        return;
    const TileStyle::Text style =
        kind == Scene::RoadKind::Side ? TileStyle::Text::Road : TileStyle::Text::MainRoad;
    // Repeated names are 420 pixels apart from zoom 17 on and 520 pixels below it.
    const double spacing = m_zoom >= 17 ? 420 : 520;
    for (const Scene::Road &road : scene.roads) {
        if (road.kind != kind || road.name.isEmpty())
            continue;
        const QPolygonF line = QTransform::fromScale(m_scale, m_scale).map(road.points);
        // Not over a crossing street, nor on a bridge.
        QList<std::pair<double, double>> cuts;
        for (const Scene::Road &other : scene.roads) {
            const double width = TileStyle::roadWidth(other.kind, m_zoom);
            // Skips the road itself (same element, compared by address), kinds with no width at
            // this zoom, and roads whose boxes cannot meet this one.
            if (&other == &road || width <= 0 || !meets(other.bounds, road.bounds))
                continue;
            const QPolygonF otherLine = QTransform::fromScale(m_scale, m_scale).map(other.points);
            for (double at : crossings(line, otherLine))
                cuts.append({at - width / 2 - 6, at + width / 2 + 6});
        }
        for (const Scene::River &river : scene.rivers) {
            // River width is in world units, so m_scale turns it into pixels.
            const double half = river.width * m_scale / 2;
            for (double at : crossings(line, QTransform::fromScale(m_scale, m_scale).map(river.points)))
                cuts.append({at - half - 6, at + half + 6});
        }
        alongLine(line, cuts, road.name, style, spacing, taken);
    }
}

void LabelLayout::placeWater(const Scene &scene, Taken &taken)
{
    // Water names start at zoom 13, with 10-pixel margins at road crossings and one name every 700
    // pixels.
    if (m_zoom < 13)
        return;
    for (const Scene::River &river : scene.rivers) {
        const QPolygonF line = QTransform::fromScale(m_scale, m_scale).map(river.points);
        QList<std::pair<double, double>> cuts;
        for (const Scene::Road &road : scene.roads) {
            const double width = TileStyle::roadWidth(road.kind, m_zoom);
            if (width <= 0 || !meets(road.bounds, river.bounds))
                continue;
            for (double at : crossings(line, QTransform::fromScale(m_scale, m_scale).map(road.points)))
                cuts.append({at - width / 2 - 10, at + width / 2 + 10});
        }
        alongLine(line, cuts, river.name, TileStyle::Text::Water, 700, taken);
    }
}

void LabelLayout::placeGreens(const Scene &scene, Scene::GreenKind kind, Taken &taken)
{
    // Parks are named from zoom 14 and plazas from zoom 17.
    if (m_zoom < (kind == Scene::GreenKind::Park ? 14 : 17))
        return;
    const TileStyle::Text style = TileStyle::Text::Park;
    for (const Scene::Green &green : scene.greens) {
        if (green.kind != kind || green.name.isEmpty())
            continue;
        const QRectF area = QTransform::fromScale(m_scale, m_scale).map(green.outline).boundingRect();
        const QRectF box = textBox(TileStyle::font(style, m_zoom), green.name, true);
        // A name wider than 90% of the green's bounding box is left out.
        if (box.width() > area.width() * 0.9)
            continue;
        // The middle, or above or below it where the middle is taken (a
        // river through the park).
        for (const double dy : {0.0, -0.25, 0.25}) {
            Label label = labelOf(green.name, style, area.center() + QPointF(0, dy * area.height()));
            label.box = box.translated(label.centre - box.center());
            if (!taken.isFree(label.box))
                continue;
            taken.take(label.box);
            m_labels.append(label);
            break;
        }
    }
}

void LabelLayout::alongLine(const QPolygonF &line, const QList<std::pair<double, double>> &cuts,
                            const QString &text, TileStyle::Text style, double spacing, Taken &taken)
{
    const double total = lineLength(line);
    // Lines with no length, such as a single point, get no names.
    if (total <= 0)
        return;
    // The stretches free of cuts.
    QList<std::pair<double, double>> sorted = cuts;
    // Sorting by start lets one sweep merge overlapping cuts, because `start` keeps the furthest
    // end reached. Cuts (100,120), (110,150) and (300,320) on a line of 500 leave (0,100),
    // (150,300) and (320,500).
    std::sort(sorted.begin(), sorted.end());
    QList<std::pair<double, double>> free;
    double start = 0;
    for (const auto &[from, to] : sorted) {
        if (from > start)
            free.append({start, from});
        start = std::max(start, to);
    }
    if (start < total)
        free.append({start, total});

    const QFont font = TileStyle::font(style, m_zoom);
    const QRectF alongBox = textBox(font, text, true);
    const QRectF uprightBox = textBox(font, text, false);
    for (const auto &[from, to] : free) {
        const double room = to - from;
        // The direction of the stretch decides how the text runs.
        const QPointF direction =
            pointAt(line, std::min(to, from + room * 0.75)) - pointAt(line, from + room * 0.25);
        // The direction between the stretch's quarter and three-quarter points is folded into
        // (-90, 90] so text never reads upside down. Within 50° of horizontal the text runs along
        // the line; steeper stretches get upright text.
        double angle = qRadiansToDegrees(std::atan2(direction.y(), direction.x()));
        if (angle > 90)
            angle -= 180;
        else if (angle <= -90)
            angle += 180;
        const bool along = std::abs(angle) <= 50;
        // `need` is the text's extent along the line plus 8 pixels, and a stretch shorter than
        // that gets no label.
        const double need = (along ? alongBox.width() : uprightBox.height()) + 8;
        if (room < need)
            continue;
        // Splits the stretch into equal parts, one per `spacing`, each labelled at its middle:
        // room 1300 at spacing 520 gives 2 labels, at from+325 and from+975.
        const int count = std::max(1, int(room / spacing));
        for (int k = 0; k < count; ++k) {
            const double s = from + room * (k + 0.5) / count;
            const QPointF centre = pointAt(line, s);
            const QList<QPointF> &named = m_named[text];
            // m_named is keyed by text alone, so a label is skipped when any earlier label of the
            // same name, on any line, is within 0.8·spacing.
            const bool nearSame = std::any_of(named.begin(), named.end(), [&](const QPointF &other) {
                return length(other - centre) < spacing * 0.8;
            });
            // A span that bends more than 2.5 pixels away from its chord is too curved for
            // straight text.
            if (nearSame || straying(line, s - need / 2, s + need / 2) > 2.5)
                continue;
            const QPointF a = pointAt(line, s - need / 2);
            const QPointF b = pointAt(line, s + need / 2);
            Label label = labelOf(text, style, centre, along);
            if (along) {
                // The angle comes from the chord over the text's own span, not the whole stretch,
                // and is folded the same way.
                label.angle = qRadiansToDegrees(std::atan2(b.y() - a.y(), b.x() - a.x()));
                if (label.angle > 90)
                    label.angle -= 180;
                else if (label.angle <= -90)
                    label.angle += 180;
                // mapRect gives the axis-aligned bounds of the turned box, so diagonal names claim
                // more room than their text covers.
                label.box = QTransform()
                                .translate(label.centre.x(), label.centre.y())
                                .rotate(label.angle)
                                .mapRect(alongBox.translated(-alongBox.center()));
            } else {
                label.box = uprightBox.translated(label.centre - uprightBox.center());
            }
            if (!taken.isFree(label.box))
                continue;
            taken.take(label.box);
            m_labels.append(label);
            // The centre is recorded only once the label is actually placed.
            m_named[text].append(centre);
        }
    }
}
