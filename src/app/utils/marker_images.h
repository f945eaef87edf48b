#pragma once

#include "platform/map/map_types.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <optional>

// The pictures of the staff maps' markers, drawn at once at a given device
// pixel ratio: a numbered stop on its background and a leg's distance label
// (also as a ready marker); and where those maps put their camera.
namespace MarkerImages {

// Metres as a leg label: "" for 0, "350.0m" below 1000, "12.3km" from there.
[[nodiscard]] QString distanceText(qint64 metres);
// The background of a numbered stop by how it was dispatched: 2 and 3 by hand
// (orange), 4 a transfer (green), anything else automatic (blue).
[[nodiscard]] QString stopBackground(std::optional<qint64> scheduleType);
// The background asset decoded 25 points high.
[[nodiscard]] QImage stopBackgroundImage(const QString &asset, qreal pixelRatio);
// The numbered stop: `background` with the number in white, in a square of
// 25 points. From 10 on the text starts 4 device pixels in, so that two digits fit.
[[nodiscard]] QImage stopIcon(const QImage &background, int number, qreal pixelRatio);
// Where stopIcon starts the number's text, in device pixels.
[[nodiscard]] int stopTextX(int number, qreal pixelRatio);
// The common form of the maps' numbered pictures: `background` in a square
// of `size` points, `text` over it in `colour`, semi-bold at `fontSize`
// points, its box starting at `origin` (device pixels).
[[nodiscard]] QImage numbered(const QImage &background, int size, qreal pixelRatio, const QString &text,
                              QPointF origin, int fontSize = 14, const QColor &colour = Qt::white);
// As numbered, with `text` centred on the background's own width and made
// smaller when it would not fit between 2-point margins: a pin narrower than
// its square keeps a number with a unit ("12单") inside it.
[[nodiscard]] QImage centredOnBackground(const QImage &background, int size, qreal pixelRatio,
                                         const QString &text, qreal top, int fontSize);
// The distance label, 125 × 22 points, deep orange text centred.
[[nodiscard]] QImage legLabel(const QString &text, qreal pixelRatio);
[[nodiscard]] QByteArray png(const QImage &image);

[[nodiscard]] LatLng midpoint(const LatLng &a, const LatLng &b);
// The leg's distance label as a marker halfway between its ends, without a window.
[[nodiscard]] MapMarker legLabelMarker(const QString &id, const LatLng &from, const LatLng &to, qint64 metres,
                                       qreal pixelRatio, double anchorY = 1.0);
// The camera's target for `point` under a sheet: a little south of it, so
// that it shows above the sheet.
[[nodiscard]] LatLng cameraTarget(const LatLng &point, qreal pixelRatio);

} // namespace MarkerImages
