/*
 * Holds the map's look for each zoom. Road fill and casing widths come from ten-entry rows indexed
 * from zoom 10. Name thresholds, station radii, fonts and text colours are chosen by kind and zoom
 * in switches. The tile painter reads these values for every tile.
 */
#include "tile_style.h"

#include <QtGlobal>

#include <array>

using namespace Qt::StringLiterals;

namespace TileStyle {

namespace {

constexpr int firstZoom = 10;
using Row = std::array<double, 10>; // zoom 10 to 19

// Near real widths at 18 and 19 (a side street some 7 m, a main road
// 13 m), wider than real below, where a street must still read.
constexpr Row expresswayWidths = {1.6, 2.0, 2.8, 3.6, 5.0, 7.0, 11, 18, 34, 60};
// A 0 means not drawn: main roads start at zoom 11, side streets at 14.
constexpr Row mainWidths = {0, 1.0, 1.4, 2.2, 3.4, 5.5, 9, 16, 30, 56};
constexpr Row sideWidths = {0, 0, 0, 0, 1.4, 2.8, 5, 9, 17, 32};
constexpr Row casingWidths = {0, 0, 0.5, 0.6, 0.8, 1.0, 1.0, 1.2, 1.4, 1.6};

double at(const Row &row, int zoom)
{
    // The zoom is clamped into the row, so zoom 8 reads the entry for 10, and zoom 22 the entry
    // for 19.
    return row[qBound(0, zoom - firstZoom, int(row.size()) - 1)];
}

} // namespace

double roadWidth(Scene::RoadKind kind, int zoom)
{
    switch (kind) {
    case Scene::RoadKind::Expressway:
        return at(expresswayWidths, zoom);
    case Scene::RoadKind::Main:
        return at(mainWidths, zoom);
    case Scene::RoadKind::Side:
        return at(sideWidths, zoom);
    }
    return 0;
}

double casingWidth(Scene::RoadKind kind, int zoom)
{
    // Side streets get their casing once they are wide enough to need one.
    if (kind == Scene::RoadKind::Side && zoom < 15)
        return 0;
    return at(casingWidths, zoom);
}

int roadNamesFrom(Scene::RoadKind kind)
{
    switch (kind) {
    case Scene::RoadKind::Expressway:
        return 12;
    case Scene::RoadKind::Main:
        return 13;
    case Scene::RoadKind::Side:
        return 15;
    }
    return 99;
}

double stationRadius(int zoom)
{
    // 3.5 pixels below zoom 14, 6 at 14 and 15, and 7.5 from 16; the painter adds a parcel square
    // from radius 6.
    return zoom < 14 ? 3.5 : zoom < 16 ? 6 : 7.5;
}

QFont font(Text text, int zoom)
{
    QFont f(u"Noto Sans CJK SC"_s);
    f.setStyleStrategy(QFont::PreferAntialias);
    int size = 11;
    switch (text) {
    case Text::Road:
        size = zoom >= 18 ? 12 : 11;
        break;
    case Text::MainRoad:
        size = zoom >= 17 ? 13 : 12;
        break;
    case Text::Station:
        size = zoom >= 16 ? 13 : 12;
        f.setWeight(QFont::Bold);
        break;
    case Text::Community:
        size = zoom >= 17 ? 12 : 11;
        break;
    case Text::Water:
    case Text::Park:
        size = 12;
        break;
    case Text::District:
        size = zoom >= 12 ? 16 : 14;
        f.setWeight(QFont::Bold);
        f.setLetterSpacing(QFont::AbsoluteSpacing, 3);
        break;
    }
    // Sized in pixels, so text has the same pixel height in every tile, whatever the screen.
    f.setPixelSize(size);
    return f;
}

QColor textColour(Text text)
{
    switch (text) {
    case Text::Road:
    case Text::MainRoad:
        return QColor::fromRgba(roadText);
    case Text::Station:
        return QColor::fromRgba(stationText);
    case Text::Community:
        return QColor::fromRgba(communityText);
    case Text::Water:
        return QColor::fromRgba(waterText);
    case Text::Park:
        return QColor::fromRgba(parkText);
    case Text::District:
        return QColor::fromRgba(districtText);
    }
    return QColor::fromRgba(roadText);
}

} // namespace TileStyle
