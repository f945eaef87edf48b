/*
 * Runs the map page that moves an order's delivery point. onInit reads the original point and the
 * order id. onMapCreated centres the camera and starts a timer that draws the marker after
 * markerDelayMs. The camera callbacks keep m_selected at the camera centre, and after a zoom they
 * re-centre on it. submitLocation asks for confirmation, then sendLocation posts m_selected under
 * m_updating, which stops a second post while one runs.
 */
#include "app/modules/correct_location/controllers/correct_location_controller.h"

#include "app/data/models/location.h"
#include "app/data/models/record_argument.h"
#include "app/data/models/task_model.h"
#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/url_util.h"
#include "app/navigation/navigator.h"
#include "app/utils/http_util.h"
#include "app/utils/ui_util.h"
#include "platform/map/map_controller.h"

using namespace Qt::StringLiterals;

CorrectLocationController::CorrectLocationController(QObject *parent) : PageController(parent)
{
    // The mask's own signal is forwarded as this page's property signal.
    connect(&m_mask, &MapMaskDelay::changed, this, &CorrectLocationController::showMaskChanged);
    m_markerTimer.setSingleShot(true);
    // A coarse timer may fire up to 5 % early: the marker waits the whole delay.
    m_markerTimer.setTimerType(Qt::PreciseTimer);
    m_markerTimer.setInterval(markerDelayMs);
    connect(&m_markerTimer, &QTimer::timeout, this, &CorrectLocationController::addMarker);
}

void CorrectLocationController::onInit(const QVariantMap &arguments)
{
    // Without a usable location argument both points stay empty, and then camera moves never
    // change the selection.
    if (const std::optional<Location> point = Location::fromArgument(arguments.value(u"location"_s)))
        m_location = LatLng{*point->lat, *point->lng};
    // The selection starts at the original point, so an untouched map sends that point back.
    m_selected = m_location;
    if (const std::optional<TaskModel> order = recordArgument<TaskModel>(arguments.value(u"taskModel"_s)))
        m_orderId = order->id;
}

QString CorrectLocationController::locationData(const LatLng &point)
{
    return UrlUtil::coordinateText(point.latitude) + u',' + UrlUtil::coordinateText(point.longitude);
}

void CorrectLocationController::onMapCreated(MapController *controller)
{
    m_mapController = controller;
    // A null controller is stored as is. Camera moves then do nothing, but the mask and the marker
    // timer still start.
    if (controller)
        controller->setRenderFps(renderFps);
    m_mask.start();
    updateCamera();
    m_markerTimer.start();
}

void CorrectLocationController::updateCamera()
{
    // With no original point the camera goes to the map's default target.
    if (m_mapController)
        m_mapController->moveCamera({m_location.value_or(MapController::defaultTarget), cameraZoom, 0, 0},
                                    true);
    // Set even without a controller, so the first camera end at zoom 14 counts as no zoom change.
    m_zoom = cameraZoom;
}

void CorrectLocationController::addMarker()
{
    if (m_location) {
        m_markerShown = true;
        placeMarker(*m_location);
        return;
    }
    // Without an original point any existing marker is cleared and m_markerShown stays false.
    m_map->setMarkers({});
}

void CorrectLocationController::placeMarker(const LatLng &position)
{
    MapMarker marker;
    marker.id = QString::fromLatin1(markerId);
    marker.position = position;
    marker.iconPath = UIUtil::assetPath(u"assets/public/marker.png"_s);
    marker.anchorX = 0.5;
    marker.anchorY = 1.0;
    marker.draggable = true;
    marker.infoWindowEnabled = false;
    // The single marker with a fixed id replaces whatever markers were there, so repeated calls
    // move it rather than add more.
    m_map->setMarkers({marker});
}

void CorrectLocationController::onCameraMoved(const CameraPosition &position)
{
    // With no original point the page keeps no selection, so dragging changes nothing.
    if (!m_location)
        return;
    m_selected = position.target;
    if (m_markerShown)
        placeMarker(position.target);
}

void CorrectLocationController::onCameraMovedEnd(const CameraPosition &position)
{
    // If the user zooms from 14 to 16, this branch runs. It records 16 and moves the camera back
    // onto the chosen point at zoom 16, keeping bearing and tilt. The camera's new position is
    // then taken as the selection.
    if (m_zoom != position.zoom && m_mapController && m_selected) {
        m_zoom = position.zoom;
        // After a zoom the chosen point goes back to the centre, at the new zoom.
        m_mapController->moveCamera({*m_selected, position.zoom, position.bearing, position.tilt}, false, 1);
        onCameraMoved(m_mapController->camera());
        return;
    }
    // A pan without a zoom change simply takes the camera centre as the selection.
    m_zoom = position.zoom;
    onCameraMoved(position);
}

void CorrectLocationController::submitLocation()
{
    // Ignored while a post runs or while the earlier confirm dialog is still on the navigator, so
    // taps cannot stack dialogs.
    if (m_updating.isBusy() || (m_dialogId && navigator() && navigator()->contains(m_dialogId)))
        return;
    m_dialogId = DialogUtil::showDialog(
        navigator(), u"提示"_s, {.content = u"确认要更新收货定位?"_s, .onConfirm = [self = QPointer(this)] {
                                     if (self)
                                         self->sendLocation();
                                 }});
}

void CorrectLocationController::sendLocation()
{
    // Nothing is sent without a chosen point.
    if (!m_selected)
        return;
    QVariantMap fields{{u"locationData"_s, locationData(*m_selected)}};
    if (m_orderId)
        fields.insert(u"orderId"_s, *m_orderId);
    // Checked after the fields are built, and the guard is held until the answer arrives.
    if (!m_updating.take())
        return;
    HttpUtil(api()).post(QString::fromLatin1(updatePath), fields, this,
                         [this](const HttpUtil::Answer &answer) {
                             // Released first, so a failed post leaves the button usable.
                             m_updating.release();
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             toast(u"操作完成"_s);
                             // Closes with true only after the server accepted the point.
                             close(true);
                         },
                         {.useLoading = true});
}
