#pragma once

#include "platform/map/map_datum.h"
#include "platform/map/map_tile_grid.h"

#include <QString>
#include <QStringList>
#include <QUrl>

// Where a map's base layer comes from: a standard raster tile server's
// address template, with {z}, {x} and {y} for the tile and an optional {s}
// for one of its subdomains; the levels it draws, the datum it draws in and
// the text it asks to be credited with. An empty template is no base layer
// (the map's plain ground).
struct MapTileSource
{
    QString urlTemplate;
    QStringList subdomains;
    int minZoom = 0;
    int maxZoom = 19;
    MapDatum datum = MapDatum::Wgs84;
    QString attribution;

    [[nodiscard]] bool isEmpty() const { return urlTemplate.isEmpty(); }
    // The tile's address; a tile keeps its subdomain, so that it is fetched
    // and cached under one address.
    [[nodiscard]] QUrl url(const TileId &tile) const;

    // The build settings of a development or a production build. A
    // development desktop build takes the template from STATION_MAP_TILE_URL
    // when it is set; a production build ignores it. A template that is not
    // http(s) with {z}, {x} and {y} is no base layer.
    [[nodiscard]] static MapTileSource fromBuildSettings(bool development);
    // Whether a template can be used as one.
    [[nodiscard]] static bool isUsableTemplate(const QString &urlTemplate);

    friend bool operator==(const MapTileSource &, const MapTileSource &) = default;
};
