/*
 * Shows an order's points on a map. onInit reads up to three points from the arguments; once the
 * map exists, onMapCreated keeps its controller, starts the mask delay, then sets markers, one
 * polyline and the camera. The start point is the finished location when given, else the plain
 * location, and the final location is the end; markers and line use the same choice, so they
 * agree.
 */
#include "app/modules/order_location_map/controllers/order_location_map_controller.h"

#include "app/data/models/location.h"
#include "app/utils/ui_util.h"
#include "app/widgets/theme.h"
#include "platform/map/map_controller.h"

using namespace Qt::StringLiterals;

namespace {

std::optional<LatLng> pointArgument(const QVariantMap &arguments, const QString &key)
{
    const std::optional<Location> point = Location::fromArgument(arguments.value(key));
    if (!point)
        return std::nullopt;
    return LatLng{*point->lat, *point->lng};
}

MapMarker marker(const QString &id, const LatLng &position, const QString &icon, double anchorY)
{
    MapMarker m;
    m.id = id;
    m.position = position;
    m.iconPath = UIUtil::assetPath(icon);
    // Icons are centred across; an anchorY of 1.0 puts the icon's bottom on the point, 0.5 its
    // middle.
    m.anchorX = 0.5;
    m.anchorY = anchorY;
    return m;
}

} // namespace

OrderLocationMapController::OrderLocationMapController(QObject *parent) : PageController(parent)
{
    // The mask delay's changes reach QML as showMaskChanged.
    connect(&m_mask, &MapMaskDelay::changed, this, &OrderLocationMapController::showMaskChanged);
}

void OrderLocationMapController::onInit(const QVariantMap &arguments)
{
    m_location = pointArgument(arguments, u"location"_s);
    m_finishedLocation = pointArgument(arguments, u"finishedLocation"_s);
    m_finalLocation = pointArgument(arguments, u"finalLocation"_s);
}

void OrderLocationMapController::onMapCreated(MapController *controller)
{
    // Stored first, as updateCamera returns early without it.
    m_mapController = controller;
    m_mask.start();
    addMarkers();
    addPolyline();
    updateCamera();
}

void OrderLocationMapController::addMarkers()
{
    QList<MapMarker> markers;
    // At most one start marker: the finished one replaces the plain location.
    if (m_finishedLocation)
        markers.append(
            marker(u"finished"_s, *m_finishedLocation, u"assets/public/finished_marker.png"_s, 1.0));
    else if (m_location)
        markers.append(marker(u"location"_s, *m_location, u"assets/public/location_icon.png"_s, 0.5));
    if (m_finalLocation)
        markers.append(marker(u"final"_s, *m_finalLocation, u"assets/images/delivery_icon_lage.png"_s, 1.0));
    m_map->setMarkers(std::move(markers));
}

QList<LatLng> OrderLocationMapController::linePoints() const
{
    QList<LatLng> points;
    if (m_finishedLocation)
        points.append(*m_finishedLocation);
    else if (m_location)
        points.append(*m_location);
    if (m_finalLocation)
        points.append(*m_finalLocation);
    return points;
}

void OrderLocationMapController::addPolyline()
{
    MapPolyline line;
    line.id = QString::fromLatin1(lineId);
    line.points = linePoints();
    line.width = lineWidth;
    line.geodesic = true;
    line.color = Theme::primary();
    line.texturePath = UIUtil::assetPath(u"assets/public/texture.png"_s);
    // Replaces any polylines with this single one.
    m_map->setPolylines(QList<MapPolyline>{line});
}

void OrderLocationMapController::updateCamera()
{
    if (!m_mapController)
        return;
    // Centres on the final location, or the map's default target without one, with animation.
    m_mapController->moveCamera({m_finalLocation.value_or(MapController::defaultTarget), cameraZoom, 0, 0},
                                true);
}
