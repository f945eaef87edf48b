/*
 * Reads a scene file into a Scene and moves every GCJ-02 position to Web Mercator world
 * coordinates on WGS-84. Reader keeps the first fault's message and hands back default values, so
 * reading goes on past a fault, but any fault makes fromJson return nothing. Lines are filled in
 * with points no more than stepDegrees apart before conversion, so that each in-between point gets
 * its own datum shift. worldPerMetre comes from the area's centre, so the area is read before the
 * rivers, whose widths use it.
 */
#include "scene.h"

#include "platform/map/map_datum.h"
#include "platform/map/map_projection.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtMath>

using namespace Qt::StringLiterals;

namespace {

// Some 50 m: the longest stretch of a line shifted as one.
constexpr double stepDegrees = 0.0005;

// Reading stops at the first fault, which names what it was reading.
struct Reader
{
    // Empty while no fault has been met.
    QString error;

    bool fail(const QString &what)
    {
        // Later faults leave the first message in place; the result is always false.
        if (error.isEmpty())
            error = what;
        return false;
    }

    std::optional<LatLng> latLng(const QJsonValue &value, const QString &what)
    {
        const QJsonArray pair = value.toArray();
        // The value must be an array of exactly two numbers, latitude first.
        if (!value.isArray() || pair.size() != 2 || !pair[0].isDouble() || !pair[1].isDouble()) {
            fail(what + u": not a [lat, lng] pair"_s);
            return std::nullopt;
        }
        const LatLng p{pair[0].toDouble(), pair[1].toDouble()};
        // Latitudes are bounded by WebMercator::maxLatitude so that the projection stays finite.
        if (std::abs(p.latitude) > WebMercator::maxLatitude || std::abs(p.longitude) > 180) {
            fail(what + u": outside the map"_s);
            return std::nullopt;
        }
        return p;
    }

    std::optional<QPointF> point(const QJsonValue &value, const QString &what)
    {
        const std::optional<LatLng> p = latLng(value, what);
        return p ? std::optional(Scene::toWorld(p->latitude, p->longitude)) : std::nullopt;
    }

    // A line of [lat, lng] points. The shift between the datums is smooth
    // but not straight: a long straight line is shifted point by point
    // every few tens of metres, so that it runs where the app draws a
    // position on it.
    QPolygonF line(const QJsonValue &value, const QString &what, int least)
    {
        QPolygonF points;
        const QJsonArray list = value.toArray();
        // A list shorter than `least` fails, and so does any bad point; both give an empty
        // polygon.
        if (list.size() < least) {
            fail(what + u": needs %1 points or more"_s.arg(least));
            return {};
        }
        std::optional<LatLng> previous;
        for (const QJsonValue &item : list) {
            const std::optional<LatLng> p = latLng(item, what);
            if (!p)
                return {};
            if (previous) {
                // The larger of the two degree differences sets the number of steps. A difference
                // of 0.0012 gives ceil(2.4)=3 steps, adding points at 1/3 and 2/3 before the end
                // point.
                const double degrees = std::max(std::abs(p->latitude - previous->latitude),
                                                std::abs(p->longitude - previous->longitude));
                // Identical consecutive points give one step, with no points added in between, and
                // the repeated point is still appended.
                const int steps = std::max(1, int(std::ceil(degrees / stepDegrees)));
                for (int step = 1; step < steps; ++step) {
                    const double t = double(step) / steps;
                    points.append(
                        Scene::toWorld(previous->latitude + t * (p->latitude - previous->latitude),
                                       previous->longitude + t * (p->longitude - previous->longitude)));
                }
            }
            points.append(Scene::toWorld(p->latitude, p->longitude));
            previous = p;
        }
        return points;
    }

    QRectF box(const QJsonValue &value, const QString &what)
    {
        const QJsonObject o = value.toObject();
        // All four edges must be numbers before any of them is used.
        for (const char *key : {"south", "west", "north", "east"}) {
            if (!o.value(QLatin1StringView(key)).isDouble()) {
                fail(what + u": needs south, west, north and east"_s);
                return {};
            }
        }
        const QPointF northWest =
            Scene::toWorld(o.value("north"_L1).toDouble(), o.value("west"_L1).toDouble());
        const QPointF southEast =
            Scene::toWorld(o.value("south"_L1).toDouble(), o.value("east"_L1).toDouble());
        // normalized() orders the corners, whichever way the edges were given.
        const QRectF rect = QRectF(northWest, southEast).normalized();
        // A zero-width or zero-height box is a fault, but it is still returned.
        if (rect.isEmpty())
            fail(what + u": empty"_s);
        return rect;
    }

    QString name(const QJsonObject &o, const QString &what)
    {
        // A missing or non-string name records a fault and reads as an empty string.
        if (!o.value("name"_L1).isString())
            fail(what + u": needs a name"_s);
        return o.value("name"_L1).toString();
    }
};

template<typename Kind>
std::optional<Kind> kindOf(const QJsonObject &o, std::initializer_list<std::pair<const char *, Kind>> kinds)
{
    // The kind must match a table entry exactly; a missing or unknown kind gives nothing.
    const QString kind = o.value("kind"_L1).toString();
    for (const auto &[text, value] : kinds) {
        if (kind == QLatin1StringView(text))
            return value;
    }
    return std::nullopt;
}

} // namespace

QPointF Scene::toWorld(double latitude, double longitude)
{
    // Shifts GCJ-02 to WGS-84, then projects with Web Mercator.
    return WebMercator::toWorld(Gcj02::toWgs84(LatLng{latitude, longitude}));
}

std::optional<Scene> Scene::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    Reader read;
    Scene scene;
    const QJsonObject root = document.object();
    if (!document.isObject()) {
        read.fail(u"not a JSON object: %1"_s.arg(parseError.errorString()));
    } else {
        scene.area = read.box(root.value("area"_L1), u"area"_s);
        scene.builtUp = read.box(root.value("builtUp"_L1), u"builtUp"_s);
        // A missing zoom reads as -1, which then fails the range check.
        scene.minZoom = root.value("minZoom"_L1).toInt(-1);
        scene.maxZoom = root.value("maxZoom"_L1).toInt(-1);
        if (scene.minZoom < 0 || scene.maxZoom > 24 || scene.minZoom > scene.maxZoom)
            read.fail(u"minZoom and maxZoom: a range within 0 to 24"_s);
        // Inverse Web Mercator of the area centre's y: y=0.5 gives 0°.
        const double latitude =
            qRadiansToDegrees(std::atan(std::sinh((0.5 - scene.area.center().y()) * 2 * M_PI)));
        // One over the circumference of the parallel at that latitude; at 60°, cos is 0.5, so a
        // metre spans twice the world units it does at the equator.
        scene.worldPerMetre =
            1.0 / (2 * M_PI * WebMercator::earthRadiusMetres * std::cos(qDegreesToRadians(latitude)));

        const QJsonObject district = root.value("district"_L1).toObject();
        // The district is optional. When it is present without a valid `at`, a fault is recorded
        // and the origin is used.
        if (!district.isEmpty()) {
            scene.districtName = read.name(district, u"district"_s);
            scene.districtAt = read.point(district.value("at"_L1), u"district"_s).value_or(QPointF());
        }
        for (const QJsonValue &value : root.value("roads"_L1).toArray()) {
            const QJsonObject o = value.toObject();
            Road road;
            road.name = read.name(o, u"road"_s);
            const auto kind = kindOf<RoadKind>(
                o,
                {{"expressway", RoadKind::Expressway}, {"main", RoadKind::Main}, {"side", RoadKind::Side}});
            if (!kind)
                read.fail(u"road %1: kind is expressway, main or side"_s.arg(road.name));
            // An unknown kind has been recorded as a fault; the default only lets reading go on.
            road.kind = kind.value_or(RoadKind::Side);
            road.points = read.line(o.value("points"_L1), u"road "_s + road.name, 2);
            road.bounds = road.points.boundingRect();
            scene.roads.append(road);
        }
        for (const QJsonValue &value : root.value("rivers"_L1).toArray()) {
            const QJsonObject o = value.toObject();
            River river;
            river.name = read.name(o, u"river"_s);
            // A missing or non-positive widthMetres gives a width of 0 or less and is a fault.
            river.width = o.value("widthMetres"_L1).toDouble() * scene.worldPerMetre;
            if (river.width <= 0)
                read.fail(u"river %1: needs widthMetres"_s.arg(river.name));
            river.points = read.line(o.value("points"_L1), u"river "_s + river.name, 2);
            // The bounds grow by the full width on every side so that they still meet roads
            // crossing the river's banks.
            river.bounds =
                river.points.boundingRect().adjusted(-river.width, -river.width, river.width, river.width);
            scene.rivers.append(river);
        }
        for (const QJsonValue &value : root.value("greens"_L1).toArray()) {
            const QJsonObject o = value.toObject();
            Green green;
            green.name = read.name(o, u"green"_s);
            const auto kind = kindOf<GreenKind>(o, {{"park", GreenKind::Park}, {"plaza", GreenKind::Plaza}});
            if (!kind)
                read.fail(u"green %1: kind is park or plaza"_s.arg(green.name));
            green.kind = kind.value_or(GreenKind::Park);
            green.outline = read.line(o.value("points"_L1), u"green "_s + green.name, 3);
            if (!green.outline.isClosed())
                green.outline.append(green.outline.constFirst());
            scene.greens.append(green);
        }
        for (const QJsonValue &value : root.value("places"_L1).toArray()) {
            const QJsonObject o = value.toObject();
            Place place;
            place.name = read.name(o, u"place"_s);
            const auto kind =
                kindOf<PlaceKind>(o, {{"station", PlaceKind::Station}, {"community", PlaceKind::Community}});
            if (!kind)
                read.fail(u"place %1: kind is station or community"_s.arg(place.name));
            place.kind = kind.value_or(PlaceKind::Station);
            // A bad position records a fault and leaves the place at the origin.
            place.at = read.point(o.value("at"_L1), u"place "_s + place.name).value_or(QPointF());
            scene.places.append(place);
        }
    }
    // Any recorded fault means no scene, and the message goes out only when `error` is given.
    if (!read.error.isEmpty()) {
        if (error)
            *error = read.error;
        return std::nullopt;
    }
    return scene;
}
