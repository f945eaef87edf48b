/*
 * Shows one point on a map and, when editing is allowed, moves its marker with the camera. onInit
 * reads the point and the canModify flag from the page arguments. onMapCreated keeps the map
 * controller, starts the mask delay, places a fixed marker and moves the camera to the point. Each
 * marker change replaces the PageMap's whole marker list.
 */
#include "vehicle_location_map_controller.h"

#include "app/data/models/location.h"
#include "app/utils/ui_util.h"
#include "platform/map/map_controller.h"

using namespace Qt::StringLiterals;

VehicleLocationMapController::VehicleLocationMapController(QObject *parent) : PageController(parent)
{
    // Forwards the mask delay's changes so that the showMask property is read again.
    connect(&m_mask, &MapMaskDelay::changed, this, &VehicleLocationMapController::showMaskChanged);
}

void VehicleLocationMapController::onInit(const QVariantMap &arguments)
{
    if (const std::optional<Location> point = Location::fromArgument(arguments.value(u"location"_s)))
        m_location = LatLng{*point->lat, *point->lng};
    m_canModify = arguments.value(u"canModify"_s).toBool();
}

void VehicleLocationMapController::onMapCreated(MapController *controller)
{
    // A second call with the same controller does nothing, so the mask, marker and camera are set
    // up once per map.
    if (!controller || m_mapController == controller)
        return;
    m_mapController = controller;
    m_mask.start();
    setMarkerAt(m_location, false);
    updateCamera();
}

void VehicleLocationMapController::onCameraMoved(const CameraPosition &position)
{
    // With no starting point, camera moves never create a marker.
    if (!m_canModify || !m_location)
        return;
    setMarkerAt(position.target, true);
}

void VehicleLocationMapController::setMarkerAt(const std::optional<LatLng> &position, bool draggable)
{
    QList<MapMarker> markers;
    if (position) {
        MapMarker m;
        m.id = QString::fromLatin1(markerId);
        m.position = *position;
        m.iconPath = UIUtil::assetPath(u"assets/public/marker.png"_s);
        m.anchorX = 0.5;
        m.anchorY = 1.0;
        m.draggable = draggable;
        markers.append(m);
    }
    m_map->setMarkers(std::move(markers));
}

void VehicleLocationMapController::updateCamera()
{
    if (!m_mapController)
        return;
    m_mapController->moveCamera({m_location.value_or(MapController::defaultTarget), cameraZoom, 0, 0}, true);
}
