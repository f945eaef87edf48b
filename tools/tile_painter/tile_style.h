#pragma once

#include "scene.h"

#include <QColor>
#include <QFont>

// How the base map looks at each zoom level: a light ground, white streets
// with a thin casing, wider main roads and a pale yellow expressway; few,
// bold features at 10 to 13, side streets and their names from 14 and 15,
// buildings from 16.
namespace TileStyle {

// The ground is the map view's own plain ground, so that the edge of the
// painted area meets it without a seam.
inline constexpr QRgb ground = 0xFFF2EFE9u;
inline constexpr QRgb park = 0xFFCDE8BEu;
inline constexpr QRgb parkEdge = 0xFFB5D9A2u;
inline constexpr QRgb plaza = 0xFFD9EDCBu;
inline constexpr QRgb water = 0xFFAAD3F2u;
inline constexpr QRgb building = 0xFFE5E1D9u;
inline constexpr QRgb buildingEdge = 0xFFD6D0C5u;
inline constexpr QRgb casing = 0xFFD3CDC2u;
inline constexpr QRgb street = 0xFFFFFFFFu;
inline constexpr QRgb expressway = 0xFFFFE39Au;
inline constexpr QRgb expresswayCasing = 0xFFE8B95Au;
inline constexpr QRgb station = 0xFF0855F2u;
inline constexpr QRgb community = 0xFFE08A3Cu;
inline constexpr QRgb roadText = 0xFF55585Eu;
inline constexpr QRgb stationText = 0xFF0846C4u;
inline constexpr QRgb communityText = 0xFF8C5A2Eu;
inline constexpr QRgb waterText = 0xFF3B78B8u;
inline constexpr QRgb parkText = 0xFF3E8A3Eu;
inline constexpr QRgb districtText = 0xFF6E6A64u;
inline constexpr QRgb halo = 0xFFFFFFFFu;

// The width of a road's fill in pixels (0: not drawn) and of its casing on
// each side.
[[nodiscard]] double roadWidth(Scene::RoadKind kind, int zoom);
[[nodiscard]] double casingWidth(Scene::RoadKind kind, int zoom);
// The zoom level from which a road's name is written along it.
[[nodiscard]] int roadNamesFrom(Scene::RoadKind kind);

// Stations from 13, their names from 14; communities from 15; buildings from 16.
inline constexpr int stationsFrom = 13;
inline constexpr int stationNamesFrom = 14;
inline constexpr int communitiesFrom = 15;
inline constexpr int buildingsFrom = 16;
inline constexpr int districtUntil = 13;
[[nodiscard]] double stationRadius(int zoom);

enum class Text { Road, MainRoad, Station, Community, Water, Park, District };
// The font the app itself uses, at the size that suits the zoom.
[[nodiscard]] QFont font(Text text, int zoom);
[[nodiscard]] QColor textColour(Text text);

} // namespace TileStyle
