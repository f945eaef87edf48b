#pragma once

#include "platform/map/map_types.h"

// The map's datums. The app's coordinates are GCJ-02, the datum the server, the
// navigation links and the phone's map SDK speak; most raster tile servers draw
// in WGS-84. GCJ-02 is WGS-84 shifted by a published, smooth function of the
// position (a few hundred metres at most) inside mainland China, and equal to
// it outside.
enum class MapDatum { Gcj02, Wgs84 };

namespace Gcj02 {
// Whether a point lies where the shift applies (the published bounding box).
[[nodiscard]] bool isShifted(const LatLng &point);
// WGS-84 → GCJ-02: the published formula.
[[nodiscard]] LatLng fromWgs84(const LatLng &wgs84);
// GCJ-02 → WGS-84: the formula has no closed inverse; a few steps of fixed-point
// iteration bring the round trip within a millimetre.
[[nodiscard]] LatLng toWgs84(const LatLng &gcj02);
// An app position in `datum`, and a position in `datum` as the app's.
[[nodiscard]] LatLng toDatum(const LatLng &gcj02, MapDatum datum);
[[nodiscard]] LatLng fromDatum(const LatLng &point, MapDatum datum);
} // namespace Gcj02
