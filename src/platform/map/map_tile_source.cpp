/*
 * Builds each tile's address from the template, checks whether a template can be fetched from, and
 * assembles a source from the settings of a development or a production build. fromBuildSettings
 * clears a template that fails those checks, so callers then see an empty source and draw no base
 * layer.
 */
#include "map_tile_source.h"

#include "build_config.h"
#include "platform/map/map_controller.h"

using namespace Qt::StringLiterals;

QUrl MapTileSource::url(const TileId &tile) const
{
    QString address = urlTemplate;
    address.replace(u"{z}"_s, QString::number(tile.z))
        .replace(u"{x}"_s, QString::number(tile.x))
        .replace(u"{y}"_s, QString::number(tile.y));
    // The subdomain is picked by (x + y) modulo their count, so a tile always gets the same one:
    // with three subdomains, tile x 5, y 7 gives 12 % 3 = 0, the first.
    if (!subdomains.isEmpty())
        address.replace(u"{s}"_s, subdomains.at((tile.x + tile.y) % subdomains.size()));
    return QUrl(address);
}

bool MapTileSource::isUsableTemplate(const QString &urlTemplate)
{
    const QUrl url(urlTemplate);
    // Parsed as a URL, the template must have an http or https scheme and a host, and it must name
    // all three of {z}, {x} and {y}.
    const bool web = url.scheme() == u"http"_s || url.scheme() == u"https"_s;
    return web && !url.host().isEmpty() && urlTemplate.contains(u"{z}"_s) && urlTemplate.contains(u"{x}"_s) &&
           urlTemplate.contains(u"{y}"_s);
}

MapTileSource MapTileSource::fromBuildSettings(bool development)
{
    MapTileSource source;
    source.urlTemplate =
        QString::fromUtf8(development ? BuildConfig::mapTileUrlDev : BuildConfig::mapTileUrlProd);
#ifndef Q_OS_IOS
    // A production build's tiles come from its own https server and nowhere else.
    if (const QString chosen = qEnvironmentVariable("STATION_MAP_TILE_URL"); development && !chosen.isEmpty())
        source.urlTemplate = chosen;
#endif
    const QString subdomains = QString::fromUtf8(development ? BuildConfig::mapTileSubdomainsDev
                                                             : BuildConfig::mapTileSubdomainsProd);
    // Empty items from doubled or trailing commas are dropped.
    source.subdomains = subdomains.split(u',', Qt::SkipEmptyParts);
    source.minZoom = development ? BuildConfig::mapTileMinZoomDev : BuildConfig::mapTileMinZoomProd;
    source.maxZoom = development ? BuildConfig::mapTileMaxZoomDev : BuildConfig::mapTileMaxZoomProd;
    const bool gcj02 = development ? BuildConfig::mapTileGcj02Dev : BuildConfig::mapTileGcj02Prod;
    source.datum = gcj02 ? MapDatum::Gcj02 : MapDatum::Wgs84;
    source.attribution = QString::fromUtf8(development ? BuildConfig::mapTileAttributionDev
                                                       : BuildConfig::mapTileAttributionProd);
    // An empty template gets no warning, as it already means no base layer.
    if (!source.isEmpty() && !isUsableTemplate(source.urlTemplate)) {
        qCWarning(lcMap) << "the tile template is not an http(s) address with {z}, {x} and {y}: no base map";
        source.urlTemplate.clear();
    }
    // Checked after the template checks, so a template already cleared is not warned about a
    // second time.
    if (source.urlTemplate.contains(u"{s}"_s) && source.subdomains.isEmpty()) {
        qCWarning(lcMap) << "the tile template names {s} but no subdomains are set: no base map";
        source.urlTemplate.clear();
    }
    return source;
}
