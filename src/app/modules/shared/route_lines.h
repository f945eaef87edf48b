#pragma once

#include "platform/map/map_types.h"

#include <QJsonArray>
#include <QList>
#include <QString>

namespace RouteLines {

// The legs of a plan's `points` (a list of legs, each a list of {lat, lng})
// as geodesic lines 7 wide drawn with `texturePath`, named `idPrefix` + the
// leg's position. A point without both coordinates is left out.
[[nodiscard]] QList<MapPolyline> fromPoints(const QJsonArray &points, const QString &idPrefix,
                                            const QString &texturePath);

} // namespace RouteLines
