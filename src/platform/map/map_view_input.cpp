// The gestures of MapView. Every gesture works from where it started: the
// point of the map first touched (or between the two fingers) stays under the
// finger (or between them), so that rounding never makes the map drift.
#include "map_view.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTouchEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Degrees the fingers must turn before the map turns with them, so that a
// pinch does not rotate the map by accident.
constexpr double rotationThreshold = 10;
// Tilt in degrees per point the two fingers move up.
constexpr double tiltPerPoint = 0.25;

// The platform's drag threshold in points: a press moving less than this stays a tap, and two
// fingers moving less than this leave the two-finger mode undecided.
double dragDistance()
{
    return QGuiApplication::styleHints()->startDragDistance();
}

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

double angleOf(const QPointF &v)
{
    // Screen y grows downward, so a positive angle is a clockwise turn on screen.
    return std::atan2(v.y(), v.x()) * 180.0 / M_PI;
}

// Wraps the difference into -180..180 so that crossing the ±180 seam is a small turn: from 170 to
// -170, fmod gives -340, plus 360 is 20.
double turnBetween(double from, double to)
{
    double turn = std::fmod(to - from, 360.0);
    if (turn > 180)
        turn -= 360;
    else if (turn < -180)
        turn += 360;
    return turn;
}

} // namespace

void MapView::pointerDown(const QPointF &position)
{
    // Every press opens a gesture that pointerUp or cancelPointer closes; the camera and the map
    // point under the finger are kept so that each move is computed from them, not from the last
    // move.
    m_controller->beginGesture();
    m_pointer = Pointer::Pressed;
    m_pressPosition = position;
    m_gestureStart = m_controller->camera();
    m_anchor = m_controller->fromScreen(position);
    const MapProjection projection = m_controller->projection();
    m_pressedMarker = m_markerLayer.markerAt(position, projection);
    if (m_pressedMarker >= 0 && m_markerLayer.isDraggable(m_pressedMarker)) {
        // Screen offset from the finger to the marker's point, so a drag keeps the marker where it
        // sat relative to the finger instead of jumping its point under it.
        m_markerGrabOffset = projection.worldToScreen(m_markerLayer.worldAt(m_pressedMarker)) - position;
        m_holdTimer.start(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    }
}

void MapView::holdElapsed()
{
    // Only a press still resting on a marker becomes a marker drag; once the press has turned into
    // a pan or two fingers, the elapsed hold does nothing.
    if (m_pointer != Pointer::Pressed || m_pressedMarker < 0)
        return;
    m_pointer = Pointer::DraggingMarker;
    m_draggedMarkerId = m_markerLayer.idAt(m_pressedMarker);
    m_controller->startMarkerDrag(m_draggedMarkerId);
}

// Restarts a one-finger pan from the finger left after a two-finger gesture, within the gesture
// already begun, so the map does not jump to the old anchor.
void MapView::panFrom(const QPointF &position)
{
    m_pointer = Pointer::Panning;
    m_gestureStart = m_controller->camera();
    m_anchor = m_controller->fromScreen(position);
}

void MapView::pointerMove(const QPointF &position)
{
    switch (m_pointer) {
    case Pointer::Pressed:
        // Small moves keep the press a tap, and the hold timer keeps running.
        if (length(position - m_pressPosition) < dragDistance())
            return;
        m_holdTimer.stop();
        m_pointer = Pointer::Panning; // no longer a tap, even with scrolling off
        [[fallthrough]];
    case Pointer::Panning:
        if (m_controller->scrollGesturesEnabled()) {
            // Puts the anchor under the finger at the starting zoom, bearing and tilt.
            m_controller->updateGesture(m_controller->cameraShowing(
                m_anchor, position, m_gestureStart.zoom, m_gestureStart.bearing, m_gestureStart.tilt));
        }
        return;
    case Pointer::DraggingMarker:
        m_controller->dragMarker(m_draggedMarkerId, m_controller->fromScreen(position + m_markerGrabOffset));
        return;
    case Pointer::Idle:
    case Pointer::TwoFingers:
        return;
    }
}

void MapView::pointerUp()
{
    m_holdTimer.stop();
    // Only a release that never moved past the drag distance counts as a tap: on a marker it
    // reports the marker, elsewhere it closes the title window.
    if (m_pointer == Pointer::Pressed) {
        if (m_pressedMarker >= 0)
            m_controller->tapMarker(m_markerLayer.idAt(m_pressedMarker));
        else
            m_controller->hideInfoWindow();
    } else if (m_pointer == Pointer::DraggingMarker) {
        m_controller->endMarkerDrag(m_draggedMarkerId);
    }
    m_pointer = Pointer::Idle;
    m_pressedMarker = -1;
    m_controller->endGesture();
}

void MapView::cancelPointer()
{
    // Ends a drag and the gesture as pointerUp does, but reports no tap, and forgets the fingers
    // so the next touch starts afresh.
    m_holdTimer.stop();
    if (m_pointer == Pointer::DraggingMarker)
        m_controller->endMarkerDrag(m_draggedMarkerId);
    if (m_pointer != Pointer::Idle)
        m_controller->endGesture();
    m_pointer = Pointer::Idle;
    m_pressedMarker = -1;
    m_touching = false;
    m_touchIds.clear();
}

void MapView::twoFingersDown(const QPointF &a, const QPointF &b)
{
    m_holdTimer.stop();
    if (m_pointer == Pointer::DraggingMarker)
        m_controller->endMarkerDrag(m_draggedMarkerId);
    // From a one-finger press or pan the gesture is already open and goes on; each new pair of
    // fingers decides its mode and rotation threshold anew from these positions.
    if (m_pointer == Pointer::Idle)
        m_controller->beginGesture();
    m_pointer = Pointer::TwoFingers;
    m_twoFingerMode = TwoFingerMode::Undecided;
    m_rotationOffset.reset();
    m_fingerStart[0] = a;
    m_fingerStart[1] = b;
    m_gestureStart = m_controller->camera();
    m_anchor = m_controller->fromScreen((a + b) / 2);
}

// Two fingers pushed up or down side by side tilt the map; anything else
// pinches (zoom), turns (rotate) and moves (pan) it at once.
void MapView::twoFingersMove(const QPointF &a, const QPointF &b)
{
    const QPointF da = a - m_fingerStart[0];
    const QPointF db = b - m_fingerStart[1];
    const double startSpan = length(m_fingerStart[1] - m_fingerStart[0]);
    const double span = length(b - a);
    if (m_twoFingerMode == TwoFingerMode::Undecided) {
        // The mode is chosen once, when either finger first moves the drag distance.
        if (std::max(length(da), length(db)) < dragDistance())
            return;
        // Tilt needs both fingers moving the same way vertically, each more vertically than
        // sideways, and their span changed by under 10%: a span going from 200 to 215 is 7.5%, so
        // still tilt.
        const bool together = da.y() * db.y() > 0 && std::abs(da.x()) < std::abs(da.y()) &&
                              std::abs(db.x()) < std::abs(db.y()) && startSpan > 0 &&
                              std::abs(span / startSpan - 1) < 0.1;
        m_twoFingerMode =
            together && m_controller->tiltGesturesEnabled() ? TwoFingerMode::Tilt : TwoFingerMode::Pinch;
    }

    CameraPosition camera = m_gestureStart;
    if (m_twoFingerMode == TwoFingerMode::Tilt) {
        // Fingers moving up give a negative y, so an average of -40 points raises the tilt by 10
        // degrees.
        camera.tilt = m_gestureStart.tilt - (da.y() + db.y()) / 2 * tiltPerPoint;
        m_controller->updateGesture(camera);
        return;
    }
    if (m_controller->zoomGesturesEnabled() && startSpan > 0 && span > 0)
        camera.zoom += std::log2(span / startSpan);
    if (m_controller->rotateGesturesEnabled()) {
        const double turn = turnBetween(angleOf(m_fingerStart[1] - m_fingerStart[0]), angleOf(b - a));
        // Once the turn first reaches 10 degrees the offset is fixed at ±10, so the bearing starts
        // from zero rather than jumping: a turn of 25 degrees changes the bearing by 15.
        if (!m_rotationOffset && std::abs(turn) >= rotationThreshold)
            m_rotationOffset = turn > 0 ? rotationThreshold : -rotationThreshold;
        if (m_rotationOffset)
            camera.bearing -= turn - *m_rotationOffset;
    }
    if (m_controller->scrollGesturesEnabled())
        camera = m_controller->cameraShowing(m_anchor, (a + b) / 2, camera.zoom, camera.bearing, camera.tilt);
    // Without scrolling the target stays: the map zooms and turns about the centre.
    m_controller->updateGesture(camera);
}

void MapView::mousePressEvent(QMouseEvent *event)
{
    // A mouse press while fingers are down is ignored so it cannot start a second gesture over the
    // touch one.
    if (m_touching) {
        event->ignore();
        return;
    }
    pointerDown(event->position());
    event->accept();
}

void MapView::mouseMoveEvent(QMouseEvent *event)
{
    pointerMove(event->position());
    event->accept();
}

void MapView::mouseReleaseEvent(QMouseEvent *event)
{
    // The release position is applied as a last move before the gesture ends.
    pointerMove(event->position());
    pointerUp();
    event->accept();
}

void MapView::mouseUngrabEvent()
{
    // While touching, the touch handling owns the pointer state, so a mouse ungrab leaves it
    // alone.
    if (!m_touching)
        cancelPointer();
}

void MapView::touchEvent(QTouchEvent *event)
{
    if (event->type() == QEvent::TouchCancel) {
        cancelPointer();
        event->accept();
        return;
    }
    // Fingers still down, sorted by id and cut to the first two, so a third finger is ignored and
    // the pair keeps a stable order.
    QList<QEventPoint> down;
    for (const QEventPoint &point : event->points()) {
        if (point.state() != QEventPoint::Released)
            down.append(point);
    }
    std::sort(down.begin(), down.end(),
              [](const QEventPoint &a, const QEventPoint &b) { return a.id() < b.id(); });
    if (down.size() > 2)
        down.resize(2);
    QList<int> ids;
    for (const QEventPoint &point : down)
        ids.append(point.id());

    // With every finger up, a one-finger state finishes through pointerUp (tap or drag end) at the
    // last point's position; a two-finger gesture just ends, with no tap.
    if (down.isEmpty()) {
        if (m_pointer == Pointer::Pressed || m_pointer == Pointer::Panning ||
            m_pointer == Pointer::DraggingMarker) {
            if (!event->points().isEmpty())
                pointerMove(event->points().first().position());
            pointerUp();
        } else if (m_pointer != Pointer::Idle) {
            m_pointer = Pointer::Idle;
            m_controller->endGesture();
        }
        m_touching = false;
        m_touchIds.clear();
    } else if (ids != m_touchIds) {
        // Fingers came or went: the gesture goes on from here.
        m_touching = true;
        // Two fingers restart from their positions, a first finger starts a press, and a finger
        // left from a pair pans on from where it is.
        if (down.size() == 2)
            twoFingersDown(down[0].position(), down[1].position());
        else if (m_touchIds.isEmpty())
            pointerDown(down[0].position());
        else if (m_pointer == Pointer::TwoFingers)
            panFrom(down[0].position());
        m_touchIds = ids;
    } else if (down.size() == 2) {
        twoFingersMove(down[0].position(), down[1].position());
    } else {
        pointerMove(down[0].position());
    }
    event->accept();
}

void MapView::touchUngrabEvent()
{
    cancelPointer();
}

void MapView::wheelEvent(QWheelEvent *event)
{
    // The wheel reports 120 units per notch, so half a notch zooms by half a level; it is ignored
    // while a pointer gesture runs.
    const double notches = event->angleDelta().y() / 120.0;
    if (!m_controller->zoomGesturesEnabled() || notches == 0 || m_pointer != Pointer::Idle) {
        event->ignore();
        return;
    }
    const CameraPosition camera = m_controller->camera();
    // The point under the cursor stays there; without scrolling, the centre does.
    const QPointF at = m_controller->scrollGesturesEnabled() ? event->position() : boundingRect().center();
    const LatLng under = m_controller->fromScreen(at);
    // A complete gesture for each wheel step, so the zoom is reported as a move that also ended.
    m_controller->beginGesture();
    m_controller->updateGesture(
        m_controller->cameraShowing(under, at, camera.zoom + notches, camera.bearing, camera.tilt));
    m_controller->endGesture();
    event->accept();
}
