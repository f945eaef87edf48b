/*
 * Holds one map's camera and steps its animations on a precise frame timer with an OutCubic ease.
 * apply reports every change and endMove reports each move's end, once, guarded by m_moving.
 * m_moveSerial counts moves begun, so that after a report whose handler started a new move, the
 * old move does not end the new one. bounded keeps the zoom, tilt, bearing, latitude and longitude
 * of every position the camera takes within range. The file also keeps the markers, the lines and
 * the open info window, and the own-location layer, which starts and stops a shared position
 * source only for its own use.
 */
#include "map_controller.h"

#include <QEasingCurve>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcMap, "station.map")

namespace {

// Maps any finite bearing into [0, 360): -90 gives 270 and 725 gives 5; NaN and infinities give
// north.
double normalisedBearing(double bearing)
{
    if (!std::isfinite(bearing))
        return 0;
    const double b = std::fmod(bearing, 360.0);
    return b < 0 ? b + 360.0 : b;
}

// Into [-180, 180): 190 gives -170, -190 gives 170, and 180 gives -180.
double wrappedLongitude(double longitude)
{
    if (longitude >= -180.0 && longitude < 180.0)
        return longitude;
    const double l = std::fmod(longitude + 180.0, 360.0);
    return (l < 0 ? l + 360.0 : l) - 180.0;
}

// Target straight across the Mercator plane, bearing the short way round.
CameraPosition interpolated(const CameraPosition &from, const CameraPosition &to, double t)
{
    const QPointF a = WebMercator::toWorld(from.target);
    const QPointF b = WebMercator::toWorld(to.target);
    // From 350 to 10 the turn is 20, not -340, so halfway the bearing is 0.
    double turn = to.bearing - from.bearing;
    if (turn > 180)
        turn -= 360;
    else if (turn < -180)
        turn += 360;
    CameraPosition p;
    // The target moves linearly in world coordinates, so its path is a straight line on the drawn
    // map; zoom and tilt change linearly too.
    p.target = WebMercator::fromWorld(a + (b - a) * t);
    p.zoom = from.zoom + (to.zoom - from.zoom) * t;
    p.bearing = normalisedBearing(from.bearing + turn * t);
    p.tilt = from.tilt + (to.tilt - from.tilt) * t;
    return p;
}

} // namespace

MapController::MapController(QObject *parent) : QObject(parent)
{
    // A precise timer for even frame spacing; at 30 fps the interval is 33 ms.
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setInterval(1000 / m_renderFps);
    connect(&m_frameTimer, &QTimer::timeout, this, &MapController::step);
    // The default camera is passed through the limits once, so it obeys them from the start.
    m_camera = bounded(m_camera);
}

MapController::~MapController()
{
    // The source is stopped only if this map started it.
    if (m_positionSource && m_runningSource)
        m_positionSource->stop();
}

CameraPosition MapController::bounded(const CameraPosition &position) const
{
    CameraPosition p = position;
    const double low = std::clamp(m_minZoom, lowestZoom, highestZoom);
    // A maximum below the minimum is raised to it: with a minimum of 5 and a maximum of 4, the
    // zoom is held at 5. A zoom that is not finite takes the lower limit.
    const double high = std::clamp(std::max(m_maxZoom, m_minZoom), lowestZoom, highestZoom);
    p.zoom = std::isfinite(p.zoom) ? std::clamp(p.zoom, low, high) : low;
    p.bearing = normalisedBearing(p.bearing);
    p.tilt = std::isfinite(p.tilt) ? std::clamp(p.tilt, 0.0, maxTilt) : 0.0;
    p.target.latitude = std::clamp(p.target.latitude, -WebMercator::maxLatitude, WebMercator::maxLatitude);
    p.target.longitude = wrappedLongitude(p.target.longitude);
    return p;
}

void MapController::moveCamera(const CameraPosition &position, bool animated, int durationMs)
{
    // The previous move gets its cameraMoveEnded before this one begins: stopAnimation ends a
    // running animation, and endMove ends a gesture or jump still open.
    stopAnimation();
    endMove();
    const quint64 serial = ++m_moveSerial;
    const CameraPosition target = bounded(position);
    if (!animated || durationMs <= 0) {
        apply(target);
        // A cameraMoved handler may have started another move; that move then owns the end.
        if (serial == m_moveSerial)
            endMove();
        return;
    }
    m_animation = Animation{m_camera, target, durationMs, {}};
    m_animation->clock.start();
    m_moving = true; // the end is reported even when the animation is cut short before its first step
    m_frameTimer.start();
    Q_EMIT animatingChanged();
}

void MapController::moveCameraTo(double latitude, double longitude, double zoom, double bearing, double tilt,
                                 bool animated, int durationMs)
{
    moveCamera(CameraPosition{{latitude, longitude}, zoom, bearing, tilt}, animated, durationMs);
}

void MapController::stopAnimation()
{
    if (!m_animation)
        return;
    m_animation.reset();
    m_frameTimer.stop();
    Q_EMIT animatingChanged();
    endMove();
}

void MapController::step()
{
    if (!m_animation)
        return;
    // Progress comes from elapsed time, not from the frame count, so dropped frames shorten
    // nothing. With 250 ms and 125 ms elapsed, t is 0.5, which OutCubic eases to 0.875.
    const double t = std::min(1.0, double(m_animation->clock.elapsed()) / m_animation->durationMs);
    const bool done = t >= 1.0;
    // The last frame lands exactly on the goal, with no easing error.
    const CameraPosition next = done ? m_animation->to
                                     : interpolated(m_animation->from, m_animation->to,
                                                    QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t));
    if (done) {
        // Cleared before apply, so handlers see the animation over, and an animation a handler
        // starts is not reset here afterwards.
        m_animation.reset();
        m_frameTimer.stop();
        Q_EMIT animatingChanged();
    }
    // A handler may start the next move from inside the report.
    const quint64 serial = m_moveSerial;
    apply(next);
    if (done && serial == m_moveSerial)
        endMove();
}

void MapController::apply(const CameraPosition &position)
{
    m_camera = position;
    // Each change opens a move that endMove must close.
    m_moving = true;
    Q_EMIT cameraMoved(m_camera);
}

void MapController::endMove()
{
    // Ends a move only once, however many paths reach here.
    if (!m_moving)
        return;
    m_moving = false;
    Q_EMIT cameraMoveEnded(m_camera);
}

void MapController::setMinZoom(double zoom)
{
    if (zoom == m_minZoom)
        return;
    // Stored as given; bounded deals with values out of range or limits that cross.
    m_minZoom = zoom;
    Q_EMIT zoomLimitsChanged();
    rebound();
}

void MapController::setMaxZoom(double zoom)
{
    if (zoom == m_maxZoom)
        return;
    m_maxZoom = zoom;
    Q_EMIT zoomLimitsChanged();
    rebound();
}

// New limits apply to the camera at once and to a running animation's goal.
void MapController::rebound()
{
    if (m_animation) {
        // Both ends are bounded, so the rest of the animation also stays within the new limits.
        m_animation->from = bounded(m_animation->from);
        m_animation->to = bounded(m_animation->to);
    }
    const CameraPosition b = bounded(m_camera);
    if (b == m_camera)
        return;
    const quint64 serial = m_moveSerial;
    apply(b);
    // A running animation or gesture reports its own end; a bare re-bound ends at once.
    if (!m_animation && !m_gesture && serial == m_moveSerial)
        endMove();
}

void MapController::setViewportSize(const QSizeF &size)
{
    if (size == m_viewport)
        return;
    m_viewport = size;
    Q_EMIT viewportChanged();
}

void MapController::setDatum(MapDatum datum)
{
    if (datum == m_datum)
        return;
    m_datum = datum;
    Q_EMIT datumChanged();
}

QPointF MapController::toScreen(const LatLng &point) const
{
    return projection().toScreen(point);
}

LatLng MapController::fromScreen(const QPointF &point) const
{
    return projection().fromScreen(point);
}

CameraPosition MapController::cameraShowing(const LatLng &point, const QPointF &screen, double zoom,
                                            double bearing, double tilt) const
{
    CameraPosition camera = bounded(CameraPosition{point, zoom, bearing, tilt});
    // Centred on the point, the target lies where the point must go, mirrored through the centre.
    const MapProjection centred(camera, m_viewport, m_datum);
    // With a 400 by 300 view (centre 200, 150) and screen at (300, 150), the mirrored point is
    // (100, 150); a camera centred on it puts `point` at x 300. The result is bounded again,
    // because the new target may lie past the latitude limit or the longitude seam.
    camera.target = centred.fromScreen(centred.centre() * 2 - screen);
    return bounded(camera);
}

void MapController::beginGesture()
{
    stopAnimation();
    endMove();
    // The gesture counts as a new move, so an animation step whose handler began it does not end
    // it.
    ++m_moveSerial;
    m_gesture = true;
}

void MapController::updateGesture(const CameraPosition &position)
{
    const CameraPosition b = bounded(position);
    // An event that changes nothing is not reported, so a gesture that moved nothing reports
    // neither a move nor an end.
    if (b == m_camera)
        return;
    apply(b);
}

void MapController::endGesture()
{
    m_gesture = false;
    endMove();
}

void MapController::setScrollGesturesEnabled(bool enabled)
{
    if (enabled == m_scrollGestures)
        return;
    m_scrollGestures = enabled;
    Q_EMIT gesturesChanged();
}

void MapController::setZoomGesturesEnabled(bool enabled)
{
    if (enabled == m_zoomGestures)
        return;
    m_zoomGestures = enabled;
    Q_EMIT gesturesChanged();
}

void MapController::setRotateGesturesEnabled(bool enabled)
{
    if (enabled == m_rotateGestures)
        return;
    m_rotateGestures = enabled;
    Q_EMIT gesturesChanged();
}

void MapController::setTiltGesturesEnabled(bool enabled)
{
    if (enabled == m_tiltGestures)
        return;
    m_tiltGestures = enabled;
    Q_EMIT gesturesChanged();
}

void MapController::setRenderFps(int fps)
{
    // Clamped to 1 to 120; the interval truncates, so 30 gives 33 ms and 120 gives 8 ms, and a
    // running timer takes the new interval.
    fps = std::clamp(fps, 1, 120);
    if (fps == m_renderFps)
        return;
    m_renderFps = fps;
    m_frameTimer.setInterval(1000 / fps);
    Q_EMIT renderFpsChanged();
}

int MapController::markerIndex(const QString &markerId) const
{
    // A linear search; with duplicate ids the first marker wins.
    for (qsizetype i = 0; i < m_markers.size(); ++i) {
        if (m_markers[i].id == markerId)
            return int(i);
    }
    return -1;
}

void MapController::setMarkers(const QList<MapMarker> &markers)
{
    if (markers == m_markers)
        return;
    m_markers = markers;
    Q_EMIT markersChanged();
    if (!m_infoWindowMarkerId.isNull())
        showInfoWindow(m_infoWindowMarkerId); // hides it when its marker left or lost its title
}

void MapController::showInfoWindow(const QString &markerId)
{
    const int index = markerIndex(markerId);
    // Shown only for a present marker whose window is enabled and whose title is not empty;
    // otherwise the window closes.
    const bool shown = index >= 0 && m_markers[index].infoWindowEnabled && !m_markers[index].title.isEmpty();
    const QString id = shown ? markerId : QString();
    // The null check also tells an empty but non-null id from no window, which == alone treats as
    // equal.
    if (id == m_infoWindowMarkerId && id.isNull() == m_infoWindowMarkerId.isNull())
        return;
    m_infoWindowMarkerId = id;
    Q_EMIT infoWindowChanged();
}

void MapController::hideInfoWindow()
{
    if (m_infoWindowMarkerId.isNull())
        return;
    m_infoWindowMarkerId = QString();
    Q_EMIT infoWindowChanged();
}

void MapController::tapMarker(const QString &markerId)
{
    // The window opens before markerTapped, so its handlers see the window already chosen.
    showInfoWindow(markerId);
    Q_EMIT markerTapped(markerId);
}

void MapController::startMarkerDrag(const QString &markerId)
{
    const int index = markerIndex(markerId);
    if (index >= 0)
        Q_EMIT markerDragStarted(markerId, m_markers[index].position);
}

void MapController::dragMarker(const QString &markerId, const LatLng &position)
{
    const int index = markerIndex(markerId);
    if (index < 0)
        return;
    // Written into the list in place without markersChanged; markerDragged alone reports the move.
    m_markers[index].position = position;
    Q_EMIT markerDragged(markerId, position);
}

void MapController::endMarkerDrag(const QString &markerId)
{
    const int index = markerIndex(markerId);
    if (index >= 0)
        Q_EMIT markerDragEnded(markerId, m_markers[index].position);
}

void MapController::setPolylines(const QList<MapPolyline> &polylines)
{
    if (polylines == m_polylines)
        return;
    m_polylines = polylines;
    Q_EMIT polylinesChanged();
}

void MapController::setPositionSource(PositionSource *source)
{
    if (source == m_positionSource)
        return;
    // Only a source this layer started is disconnected and stopped; the QPointer is null if the
    // old source was destroyed.
    if (m_positionSource && m_runningSource) {
        disconnect(m_positionUpdates);
        disconnect(m_positionLosses);
        m_positionSource->stop();
    }
    m_runningSource = false;
    m_positionSource = source;
    dropPosition(); // the old source's position says nothing about the new one's
    runPositionSource();
}

void MapController::setMyLocationEnabled(bool enabled)
{
    if (enabled == m_myLocationEnabled)
        return;
    m_myLocationEnabled = enabled;
    if (!enabled)
        m_myLocation.reset(); // shown again with the next fresh position
    runPositionSource();
    Q_EMIT myLocationEnabledChanged();
}

void MapController::runPositionSource()
{
    // Runs only a source this layer started: the source is shared with other maps.
    const bool wanted = m_positionSource && m_myLocationEnabled;
    // Acts only on a change, so the calls to start and stop on the source stay paired.
    if (wanted == m_runningSource)
        return;
    m_runningSource = wanted;
    if (wanted) {
        m_positionUpdates =
            connect(m_positionSource, &PositionSource::positionUpdated, this, &MapController::takePosition);
        m_positionLosses =
            connect(m_positionSource, &PositionSource::positionLost, this, &MapController::dropPosition);
        m_positionSource->start();
    } else {
        disconnect(m_positionUpdates);
        disconnect(m_positionLosses);
        if (m_positionSource)
            m_positionSource->stop();
    }
}

void MapController::takePosition(const MapLocation &location)
{
    // A position that arrives after the layer is switched off is ignored.
    if (!m_myLocationEnabled)
        return;
    MapLocation shown = location;
    // Shifted from the source's WGS-84 into GCJ-02 before it is kept and reported; the rest of the
    // location passes through unchanged.
    shown.position = Gcj02::fromWgs84(location.position);
    m_myLocation = shown;
    Q_EMIT myLocationChanged(shown);
}

void MapController::dropPosition()
{
    // myLocationLost is sent only when a position was shown.
    if (!m_myLocation)
        return;
    m_myLocation.reset();
    Q_EMIT myLocationLost();
}

void MapController::setMyLocationIcon(const QString &path)
{
    if (path == m_myLocationIcon)
        return;
    m_myLocationIcon = path;
    Q_EMIT myLocationIconChanged();
}
