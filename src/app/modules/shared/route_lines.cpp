/*
 * Turns a plan's nested point array into one polyline per leg.
 */
#include "app/modules/shared/route_lines.h"

#include <QJsonObject>
#include <QJsonValue>

using namespace Qt::StringLiterals;

QList<MapPolyline> RouteLines::fromPoints(const QJsonArray &points, const QString &idPrefix,
                                          const QString &texturePath)
{
    QList<MapPolyline> lines;
    for (const QJsonValue &leg : points) {
        MapPolyline line;
        // Every leg is appended, even one left with no points, so ids follow the leg's position:
        // the third leg with prefix "r" is "r2".
        line.id = idPrefix + QString::number(lines.size());
        for (const QJsonValue &point : leg.toArray()) {
            const QJsonObject at = point.toObject();
            // A leg that is not an array reads as an empty array and gives no points.
            if (at.value(u"lat"_s).isDouble() && at.value(u"lng"_s).isDouble())
                line.points.append({at.value(u"lat"_s).toDouble(), at.value(u"lng"_s).toDouble()});
        }
        line.width = 7;
        line.geodesic = true;
        line.texturePath = texturePath;
        lines.append(line);
    }
    return lines;
}
