/*
 * Turns values from QML or C++ into the map's records. Each fromVariant first unwraps a QJSValue
 * with plain(). It returns the value unchanged when it already holds the record's own type, and
 * otherwise reads a QVariantMap key by key. readIf leaves a field at its default when its key is
 * absent or will not convert, so partial objects still work. The list readers accept typed lists,
 * keyed containers and plain lists, and they drop the items fromVariant rejects rather than
 * failing the whole list.
 */
#include "map_types.h"

#include <QHash>
#include <QJSValue>
#include <QMap>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// QML hands JavaScript objects over as QJSValue; C++ callers as maps.
QVariant plain(const QVariant &value)
{
    // QJSValue::toVariant turns JavaScript objects into QVariantMap and arrays into QVariantList,
    // so the meta type checks in the readers below can match them.
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        return value.value<QJSValue>().toVariant();
    return value;
}

QVariantList plainList(const QVariant &value)
{
    const QVariant v = plain(value);
    // A QVariantList is returned as it is, and another sequence type that converts is converted.
    // Anything else gives an empty list, so input that is not a list yields no items.
    if (v.metaType() == QMetaType::fromType<QVariantList>())
        return v.toList();
    if (v.canConvert<QVariantList>())
        return v.value<QVariantList>();
    return {};
}

template<typename T> void readIf(const QVariantMap &map, const QString &key, T &field)
{
    const auto it = map.constFind(key);
    // A missing key or a value of the wrong kind keeps the field's default. For example, anchorY
    // stays 1.0 when an object gives only anchorX.
    if (it != map.constEnd() && it->canConvert<T>())
        field = it->value<T>();
}

// A hash has no order; lines drawn over one another need one.
void sortById(QList<MapPolyline> &lines)
{
    // Ids compare as strings, so "10" sorts before "9".
    std::sort(lines.begin(), lines.end(),
              [](const MapPolyline &a, const MapPolyline &b) { return a.id < b.id; });
}

} // namespace

std::optional<LatLng> LatLng::fromVariant(const QVariant &value)
{
    const QVariant v = plain(value);
    if (v.metaType() == QMetaType::fromType<LatLng>())
        return v.value<LatLng>();
    const QVariantMap map = v.toMap();
    if (!map.contains(u"latitude"_s) || !map.contains(u"longitude"_s))
        return std::nullopt;
    return LatLng{map.value(u"latitude"_s).toDouble(), map.value(u"longitude"_s).toDouble()};
}

std::optional<MapMarker> MapMarker::fromVariant(const QVariant &value)
{
    const QVariant v = plain(value);
    if (v.metaType() == QMetaType::fromType<MapMarker>())
        return v.value<MapMarker>();
    // Only a map is read field by field; a list or a number is no marker.
    if (v.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = v.toMap();
    MapMarker marker;
    // A nested "position" is read first, then top-level "latitude" and "longitude" on the object
    // itself. With neither, the whole marker is rejected.
    if (const auto position = LatLng::fromVariant(map.value(u"position"_s)))
        marker.position = *position;
    else if (const auto flat = LatLng::fromVariant(map))
        marker.position = *flat;
    else
        return std::nullopt;
    readIf(map, u"id"_s, marker.id);
    readIf(map, u"iconPath"_s, marker.iconPath);
    readIf(map, u"iconPng"_s, marker.iconPng);
    readIf(map, u"anchorX"_s, marker.anchorX);
    readIf(map, u"anchorY"_s, marker.anchorY);
    readIf(map, u"rotation"_s, marker.rotation);
    readIf(map, u"title"_s, marker.title);
    readIf(map, u"infoWindowEnabled"_s, marker.infoWindowEnabled);
    readIf(map, u"draggable"_s, marker.draggable);
    return marker;
}

QList<MapMarker> MapMarker::listFromVariant(const QVariant &value)
{
    // This is checked on the raw value before plain(): a typed list comes back unchanged, without
    // any per-item conversion.
    if (value.metaType() == QMetaType::fromType<QList<MapMarker>>())
        return value.value<QList<MapMarker>>();
    QList<MapMarker> markers;
    for (const QVariant &item : plainList(value)) {
        if (auto marker = fromVariant(item))
            markers.append(std::move(*marker));
    }
    return markers;
}

std::optional<MapPolyline> MapPolyline::fromVariant(const QVariant &value)
{
    const QVariant v = plain(value);
    if (v.metaType() == QMetaType::fromType<MapPolyline>())
        return v.value<MapPolyline>();
    if (v.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = v.toMap();
    MapPolyline line;
    const QVariant points = map.value(u"points"_s);
    // A typed QList<LatLng> is taken whole. Otherwise unreadable points are skipped, so a line can
    // end up with fewer than two points.
    if (points.metaType() == QMetaType::fromType<QList<LatLng>>()) {
        line.points = points.value<QList<LatLng>>();
    } else {
        for (const QVariant &point : plainList(points)) {
            if (const auto p = LatLng::fromVariant(point))
                line.points.append(*p);
        }
    }
    readIf(map, u"id"_s, line.id);
    readIf(map, u"width"_s, line.width);
    // The text goes through QColor's name parsing. A string it cannot parse gives an invalid
    // colour instead of keeping the default.
    if (map.contains(u"color"_s))
        line.color = QColor(map.value(u"color"_s).toString());
    readIf(map, u"geodesic"_s, line.geodesic);
    readIf(map, u"texturePath"_s, line.texturePath);
    readIf(map, u"dotted"_s, line.dotted);
    return line;
}

QList<MapPolyline> MapPolyline::listFromVariant(const QVariant &value)
{
    const QVariant v = plain(value);
    if (v.metaType() == QMetaType::fromType<QList<MapPolyline>>())
        return v.value<QList<MapPolyline>>();

    QList<MapPolyline> lines;
    // Reads one item and fills an empty id from its container key, so {"route": {points: …}} gives
    // a line whose id is "route". Items that fromVariant rejects are dropped.
    const auto keyed = [&lines](const QString &key, const QVariant &item) {
        if (auto line = fromVariant(item)) {
            if (line->id.isEmpty())
                line->id = key;
            lines.append(std::move(*line));
        }
    };
    if (v.metaType() == QMetaType::fromType<QHash<QString, MapPolyline>>()) {
        const auto hash = v.value<QHash<QString, MapPolyline>>();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            keyed(it.key(), QVariant::fromValue(it.value()));
        // A QHash iterates in no fixed order, so the lines are put in id order afterwards.
        sortById(lines);
    } else if (v.metaType() == QMetaType::fromType<QMap<QString, MapPolyline>>()) {
        const auto map = v.value<QMap<QString, MapPolyline>>();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            keyed(it.key(), QVariant::fromValue(it.value()));
    } else if (v.metaType() == QMetaType::fromType<QVariantMap>() && !v.toMap().contains(u"points"_s)) {
        const QVariantMap map = v.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            keyed(it.key(), it.value());
    } else if (v.metaType() == QMetaType::fromType<QVariantHash>()) {
        const QVariantHash hash = v.toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            keyed(it.key(), it.value());
        sortById(lines);
    } else {
        // Anything else is read as a list of lines with no keys.
        for (const QVariant &item : plainList(v))
            keyed(QString(), item);
    }
    return lines;
}
