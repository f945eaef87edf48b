#pragma once

#include "scene.h"

#include <QList>
#include <QRectF>

// The buildings of the built-up area, in blocks of 128 m each way fixed in
// world coordinates, so that every tile and zoom level sees the same ones;
// a hash of a block's number chooses how it is built (rows of slabs, towers,
// or buildings of every size) and the sizes. A building keeps off the
// streets (by their kind), the water and the greens.
namespace Buildings {

// The footprints (world coordinates) whose plots lie in `world`.
[[nodiscard]] QList<QRectF> in(const Scene &scene, const QRectF &world);

} // namespace Buildings
