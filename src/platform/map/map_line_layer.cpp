#include "map_line_layer.h"

#include <QGeoCoordinate>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Great circles are divided into steps of at most a tenth of a degree of arc
// (on the mean Earth radius QGeoCoordinate measures with), which strays from
// the true curve by a couple of metres.
constexpr double greatCircleStepMetres = 11'119.5;
constexpr int greatCircleMaxSteps = 512;

// The part of segment a→b inside `rect` as parameters t0 ≤ t1 in [0, 1]
// (Liang–Barsky); false when none of it is.
bool clipSegment(const QPointF &a, const QPointF &b, const QRectF &rect, double &t0, double &t1)
{
    t0 = 0;
    t1 = 1;
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x() - rect.left(), rect.right() - a.x(), a.y() - rect.top(), rect.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0)
            t0 = std::max(t0, r);
        else
            t1 = std::min(t1, r);
        if (t0 > t1)
            return false;
    }
    return true;
}

// A segment of a line with a part inside the clip: from a, `length` points
// long, its part from t0 to t1 (fractions of it) inside, `travelled` points
// of the line before it.
struct Segment
{
    QPointF a;
    double length, ux, uy, t0, t1, travelled;

    [[nodiscard]] QPointF direction() const { return {ux, uy}; }
    // Across the line, to the right of its direction on the screen.
    [[nodiscard]] QPointF normal() const { return {-uy, ux}; }
};

template<class Visit> void forEachSegment(const std::vector<QPointF> &screen, const QRectF &clip, Visit visit)
{
    double travelled = 0;
    for (size_t i = 1; i < screen.size(); ++i) {
        const QPointF a = screen[i - 1];
        const QPointF b = screen[i];
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        double t0, t1;
        if (length > 0 && clipSegment(a, b, clip, t0, t1))
            visit(Segment{a, length, (b.x() - a.x()) / length, (b.y() - a.y()) / length, t0, t1, travelled});
        travelled += length;
    }
}

// Dot centres one `width` across and two apart, counted from the first point.
template<class Visit>
void forEachDot(double width, const std::vector<QPointF> &screen, const QRectF &clip, Visit visit)
{
    const double spacing = 2 * width;
    forEachSegment(screen, clip, [&](const Segment &segment) {
        const double from = segment.travelled + segment.t0 * segment.length;
        const double to = segment.travelled + segment.t1 * segment.length;
        for (double along = std::ceil(from / spacing) * spacing; along <= to; along += spacing)
            visit(segment.a + segment.direction() * (along - segment.travelled));
    });
}

QImage dotImage(const QColor &color, double diameter, qreal ratio)
{
    const int side = std::max(1, int(std::ceil(diameter * ratio)));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(QRectF(0, 0, side, side));
    return image;
}

// The colour a texture shows from afar, for the corners between segments.
QColor averageColour(const QImage &texture)
{
    return QColor::fromRgba(texture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32)
                                .pixel(0, 0));
}

} // namespace

QList<LatLng> MapLineLayer::greatCircle(const LatLng &a, const LatLng &b)
{
    const QGeoCoordinate from(a.latitude, a.longitude);
    const QGeoCoordinate to(b.latitude, b.longitude);
    const double distance = from.distanceTo(to);
    const int steps = std::min(greatCircleMaxSteps, int(std::ceil(distance / greatCircleStepMetres)));
    // Short, or exactly opposite (no single great circle): straight.
    const QGeoCoordinate antipode(-a.latitude, a.longitude > 0 ? a.longitude - 180 : a.longitude + 180);
    if (steps <= 1 || antipode.distanceTo(to) < 1)
        return {a, b};
    const double azimuth = from.azimuthTo(to);
    QList<LatLng> points;
    points.reserve(steps + 1);
    points.append(a);
    for (int i = 1; i < steps; ++i) {
        const QGeoCoordinate p = from.atDistanceAndAzimuth(distance * i / steps, azimuth);
        points.append({p.latitude(), p.longitude()});
    }
    points.append(b);
    return points;
}

void MapLineLayer::setPolylines(const QList<MapPolyline> &lines, MapImageCache &cache, qreal devicePixelRatio,
                                MapDatum drawnIn)
{
    m_ratio = devicePixelRatio;
    m_shapes.clear();
    for (const MapPolyline &line : lines) {
        if (line.points.size() < 2 || !(line.width > 0))
            continue;
        Shape shape;
        shape.width = line.width;
        shape.color = line.color;
        shape.dotted = line.dotted;
        // Scaled once to the line's width in device pixels: a frame then only turns it.
        if (const QImage texture = cache.fromPath(line.texturePath); !texture.isNull()) {
            const int across = std::max(1, int(std::round(line.width * devicePixelRatio)));
            const int along =
                std::max(1, int(std::round(double(texture.height()) * across / texture.width())));
            shape.texture = texture.scaled(across, along, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        if (!shape.texture.isNull())
            shape.dot = dotImage(averageColour(shape.texture), line.width, devicePixelRatio);
        else if (shape.dotted)
            shape.dot = dotImage(line.color, line.width, devicePixelRatio);

        QList<LatLng> points;
        if (line.geodesic) {
            points.append(line.points.first());
            for (qsizetype i = 1; i < line.points.size(); ++i)
                points.append(greatCircle(line.points[i - 1], line.points[i]).mid(1));
        } else {
            points = line.points;
        }
        shape.world.reserve(size_t(points.size()));
        for (const LatLng &point : points) {
            QPointF world = WebMercator::toWorld(point, drawnIn);
            // A great circle over the 180th meridian goes on across it, not back round the world.
            if (line.geodesic && !shape.world.empty()) {
                const double previous = shape.world.back().x();
                world.rx() += std::round(previous - world.x());
            }
            shape.world.push_back(world);
        }
        const auto [left, right] =
            std::minmax_element(shape.world.begin(), shape.world.end(),
                                [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); });
        const auto [top, bottom] =
            std::minmax_element(shape.world.begin(), shape.world.end(),
                                [](const QPointF &a, const QPointF &b) { return a.y() < b.y(); });
        shape.bounds = QRectF(QPointF(left->x(), top->y()), QPointF(right->x(), bottom->y()));
        m_shapes.push_back(std::move(shape));
    }
}

MapLineLayer::Kind MapLineLayer::kind(qsizetype index) const
{
    const Shape &shape = m_shapes[size_t(index)];
    if (!shape.texture.isNull())
        return Kind::Textured;
    return shape.dotted ? Kind::Dotted : Kind::Solid;
}

QImage MapLineLayer::picture(qsizetype index) const
{
    const Shape &shape = m_shapes[size_t(index)];
    return kind(index) == Kind::Textured ? shape.texture : shape.dot;
}

QRectF MapLineLayer::screenBounds(qsizetype index, const MapProjection &projection) const
{
    const Shape &shape = m_shapes[size_t(index)];
    const double margin = shape.width + 2;
    return projection.worldRectToScreen(shape.bounds).adjusted(-margin, -margin, margin, margin);
}

std::vector<QPointF> MapLineLayer::project(const Shape &shape, const MapProjection &projection)
{
    std::vector<QPointF> screen(shape.world.size());
    std::transform(shape.world.begin(), shape.world.end(), screen.begin(),
                   [&projection](const QPointF &w) { return projection.worldToScreen(w); });
    return screen;
}

std::optional<MapLineLayer::OnScreen> MapLineLayer::onScreen(qsizetype index, const MapProjection &projection,
                                                             const QRectF &area) const
{
    const Shape &shape = m_shapes[size_t(index)];
    const double margin = shape.width + 2;
    const QRectF clip = area.adjusted(-margin, -margin, margin, margin);
    if (!screenBounds(index, projection).intersects(clip))
        return std::nullopt;
    return OnScreen{project(shape, projection), clip};
}

void MapLineLayer::paint(QPainter *painter, qsizetype index, const MapProjection &projection,
                         const QRectF &area) const
{
    const std::optional<OnScreen> line = onScreen(index, projection, area);
    if (!line)
        return;
    const Shape &shape = m_shapes[size_t(index)];
    switch (kind(index)) {
    case Kind::Textured:
        paintTextured(painter, shape, line->points, line->clip);
        break;
    case Kind::Dotted:
        paintDots(painter, shape, line->points, line->clip);
        break;
    case Kind::Solid:
        paintSolid(painter, shape, line->points, line->clip);
        break;
    }
}

void MapLineLayer::triangles(qsizetype index, const MapProjection &projection, const QRectF &area,
                             std::vector<Vertex> &out) const
{
    out.clear();
    const std::optional<OnScreen> line = onScreen(index, projection, area);
    if (!line)
        return;
    const Shape &shape = m_shapes[size_t(index)];
    switch (kind(index)) {
    case Kind::Textured:
        texturedTriangles(shape, line->points, line->clip, out);
        break;
    case Kind::Dotted:
        dotTriangles(shape, line->points, line->clip, out);
        break;
    case Kind::Solid:
        solidTriangles(shape, line->points, line->clip, out);
        break;
    }
}

void MapLineLayer::paintSolid(QPainter *painter, const Shape &shape, const std::vector<QPointF> &screen,
                              const QRectF &clip) const
{
    painter->setPen(QPen(shape.color, shape.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->setBrush(Qt::NoBrush);
    // Runs of clipped segments that join up are drawn as one polyline, so that their joins are round.
    QPolygonF run;
    const auto flush = [&] {
        if (run.size() >= 2)
            painter->drawPolyline(run);
        run.clear();
    };
    for (size_t i = 1; i < screen.size(); ++i) {
        const QPointF a = screen[i - 1];
        const QPointF b = screen[i];
        double t0, t1;
        if (!clipSegment(a, b, clip, t0, t1)) {
            flush();
            continue;
        }
        if (t0 > 0 || run.isEmpty()) {
            flush();
            run.append(a + (b - a) * t0);
        }
        run.append(a + (b - a) * t1);
        if (t1 < 1)
            flush();
    }
    flush();
}

// Dots one width across, two widths apart centre to centre, counted from the first point.
void MapLineLayer::paintDots(QPainter *painter, const Shape &shape, const std::vector<QPointF> &screen,
                             const QRectF &clip) const
{
    const double radius = shape.width / 2;
    const QSizeF dotSize(shape.dot.width() / m_ratio, shape.dot.height() / m_ratio);
    forEachDot(shape.width, screen, clip, [&](const QPointF &centre) {
        painter->drawImage(QRectF(centre - QPointF(radius, radius), dotSize), shape.dot);
    });
}

// The texture's width spans the line; it repeats along it with its top
// pointing ahead. Each segment is a rectangle in a frame turned along it
// (x across, y backwards), the pattern's phase carried from segment to segment.
void MapLineLayer::paintTextured(QPainter *painter, const Shape &shape, const std::vector<QPointF> &screen,
                                 const QRectF &clip) const
{
    const double width = shape.width;
    const double scale = width / shape.texture.width();
    const double tile = shape.texture.height() * scale;
    const QTransform base = painter->transform();
    // First the corners between segments, in the texture's colour, for the segments to cover.
    const QSizeF dotSize(shape.dot.width() / m_ratio, shape.dot.height() / m_ratio);
    const QPointF half(width / 2, width / 2);
    for (size_t i = 1; i + 1 < screen.size(); ++i) {
        if (clip.contains(screen[i]))
            painter->drawImage(QRectF(screen[i] - half, dotSize), shape.dot);
    }
    QBrush brush(shape.texture);
    brush.setTransform(QTransform::fromScale(scale, scale));
    painter->setBrush(brush);
    painter->setPen(Qt::NoPen);
    forEachSegment(screen, clip, [&](const Segment &segment) {
        const QPointF a = segment.a;
        const QTransform frame(-segment.uy, segment.ux, -segment.ux, -segment.uy, a.x(), a.y());
        painter->setTransform(frame * base);
        painter->setBrushOrigin(-width / 2, std::fmod(segment.travelled, tile));
        painter->drawRect(QRectF(-width / 2, -segment.t1 * segment.length, width,
                                 (segment.t1 - segment.t0) * segment.length));
    });
    painter->setTransform(base);
    painter->setBrushOrigin(0, 0);
}

// The same shapes as triangles for the scene graph. A quad is two triangles,
// corners in the order a, b, c, d of "a b / c d".
namespace {

void quad(std::vector<MapLineLayer::Vertex> &out, const MapLineLayer::Vertex &a,
          const MapLineLayer::Vertex &b, const MapLineLayer::Vertex &c, const MapLineLayer::Vertex &d)
{
    out.insert(out.end(), {a, b, c, b, d, c});
}

MapLineLayer::Vertex at(const QPointF &p, double u = 0, double v = 0)
{
    return {float(p.x()), float(p.y()), float(u), float(v)};
}

// A disc of triangles about `centre`, for round joins and ends.
void disc(std::vector<MapLineLayer::Vertex> &out, const QPointF &centre, double radius)
{
    constexpr int steps = 16;
    for (int i = 0; i < steps; ++i) {
        const double a0 = 2 * M_PI * i / steps;
        const double a1 = 2 * M_PI * (i + 1) / steps;
        out.insert(out.end(), {at(centre), at(centre + radius * QPointF(std::cos(a0), std::sin(a0))),
                               at(centre + radius * QPointF(std::cos(a1), std::sin(a1)))});
    }
}

} // namespace

void MapLineLayer::solidTriangles(const Shape &shape, const std::vector<QPointF> &screen, const QRectF &clip,
                                  std::vector<Vertex> &out)
{
    const double half = shape.width / 2;
    forEachSegment(screen, clip, [&](const Segment &segment) {
        const QPointF p0 = segment.a + segment.direction() * (segment.t0 * segment.length);
        const QPointF p1 = segment.a + segment.direction() * (segment.t1 * segment.length);
        const QPointF n = segment.normal() * half;
        quad(out, at(p0 - n), at(p0 + n), at(p1 - n), at(p1 + n));
        if (segment.t0 == 0)
            disc(out, p0, half);
        if (segment.t1 == 1)
            disc(out, p1, half);
    });
}

void MapLineLayer::dotTriangles(const Shape &shape, const std::vector<QPointF> &screen, const QRectF &clip,
                                std::vector<Vertex> &out) const
{
    const double radius = shape.width / 2;
    const QSizeF dotSize(shape.dot.width() / m_ratio, shape.dot.height() / m_ratio);
    forEachDot(shape.width, screen, clip, [&](const QPointF &centre) {
        const QRectF box(centre - QPointF(radius, radius), dotSize);
        quad(out, at(box.topLeft(), 0, 0), at(box.topRight(), 1, 0), at(box.bottomLeft(), 0, 1),
             at(box.bottomRight(), 1, 1));
    });
}

void MapLineLayer::texturedTriangles(const Shape &shape, const std::vector<QPointF> &screen,
                                     const QRectF &clip, std::vector<Vertex> &out)
{
    const double half = shape.width / 2;
    const double tile = shape.texture.height() * shape.width / shape.texture.width();
    forEachSegment(screen, clip, [&](const Segment &segment) {
        const double from = segment.travelled + segment.t0 * segment.length;
        const double to = segment.travelled + segment.t1 * segment.length;
        // The pattern runs backwards along the line; whole repeats are dropped to keep the numbers small.
        const double v0 = std::floor(from / tile) - from / tile;
        const double v1 = v0 - (to - from) / tile;
        const QPointF p0 = segment.a + segment.direction() * (segment.t0 * segment.length);
        const QPointF p1 = segment.a + segment.direction() * (segment.t1 * segment.length);
        const QPointF n = segment.normal() * half;
        quad(out, at(p0 - n, 0, v0), at(p0 + n, 1, v0), at(p1 - n, 0, v1), at(p1 + n, 1, v1));
    });
}
