#pragma once

#include "platform/map/map_projection.h"
#include "platform/map/map_types.h"
#include "platform/map/position_source.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcMap)

// What one map shows and where it looks: the camera with its limits and moves,
// the projection, the markers and lines, the own-location layer and the frame
// rate. A MapView draws it and feeds it its gestures; the view hands it to the
// page when the map is ready, and it works without a view (nothing is drawn).
//
// Reports: cameraMoved for every change of the camera (each step of an
// animation, each gesture event, each call), cameraMoveEnded once when a move
// stops (an animation finishes or is cut short by another move or a touch, a
// gesture ends, a jump is made). Every call to moveCamera gives exactly one
// cameraMoveEnded: a jump after its one cameraMoved, an animation after its
// steps (none when it is cut short before the first frame).
class MapController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Each MapView has its own")
    Q_PROPERTY(CameraPosition camera READ camera NOTIFY cameraMoved)
    Q_PROPERTY(double minZoom READ minZoom WRITE setMinZoom NOTIFY zoomLimitsChanged)
    Q_PROPERTY(double maxZoom READ maxZoom WRITE setMaxZoom NOTIFY zoomLimitsChanged)
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
    Q_PROPERTY(int renderFps READ renderFps WRITE setRenderFps NOTIFY renderFpsChanged)
    Q_PROPERTY(bool scrollGesturesEnabled READ scrollGesturesEnabled WRITE setScrollGesturesEnabled NOTIFY
                   gesturesChanged)
    Q_PROPERTY(
        bool zoomGesturesEnabled READ zoomGesturesEnabled WRITE setZoomGesturesEnabled NOTIFY gesturesChanged)
    Q_PROPERTY(bool rotateGesturesEnabled READ rotateGesturesEnabled WRITE setRotateGesturesEnabled NOTIFY
                   gesturesChanged)
    Q_PROPERTY(
        bool tiltGesturesEnabled READ tiltGesturesEnabled WRITE setTiltGesturesEnabled NOTIFY gesturesChanged)
    Q_PROPERTY(bool myLocationEnabled READ isMyLocationEnabled WRITE setMyLocationEnabled NOTIFY
                   myLocationEnabledChanged)
    Q_PROPERTY(
        QString myLocationIcon READ myLocationIcon WRITE setMyLocationIcon NOTIFY myLocationIconChanged)
    Q_PROPERTY(QString infoWindowMarkerId READ infoWindowMarkerId NOTIFY infoWindowChanged)

public:
    static constexpr LatLng defaultTarget{39.909187, 116.397451};
    static constexpr double defaultZoom = 10;
    // The widest range the map draws; a view's limits lie within it.
    static constexpr double lowestZoom = 2;
    static constexpr double highestZoom = 26;
    static constexpr double defaultMinZoom = 3;
    static constexpr double defaultMaxZoom = 20;
    static constexpr double maxTilt = 60;
    static constexpr int defaultDurationMs = 250;
    static constexpr int defaultRenderFps = 30;

    explicit MapController(QObject *parent = nullptr);
    ~MapController() override;

    // Camera.
    [[nodiscard]] CameraPosition camera() const { return m_camera; }
    // Moves the camera to `position` (zoom within the limits, tilt within 0 to
    // maxTilt): over durationMs when animated, else at once. A move under way
    // ends where it got to.
    void moveCamera(const CameraPosition &position, bool animated = true, int durationMs = defaultDurationMs);
    // moveCamera for QML, which cannot build a cameraPosition here.
    Q_INVOKABLE void moveCameraTo(double latitude, double longitude, double zoom, double bearing = 0,
                                  double tilt = 0, bool animated = true, int durationMs = defaultDurationMs);
    // Ends an animation where it is.
    Q_INVOKABLE void stopAnimation();
    [[nodiscard]] bool isAnimating() const { return m_animation.has_value(); }

    [[nodiscard]] double minZoom() const { return m_minZoom; }
    [[nodiscard]] double maxZoom() const { return m_maxZoom; }
    void setMinZoom(double zoom);
    void setMaxZoom(double zoom);
    // The zoom, bearing and tilt as the camera would take them.
    [[nodiscard]] CameraPosition bounded(const CameraPosition &position) const;

    // Projection onto the view, in points from its top left.
    void setViewportSize(const QSizeF &size);
    [[nodiscard]] QSizeF viewportSize() const { return m_viewport; }
    [[nodiscard]] MapProjection projection() const { return MapProjection(m_camera, m_viewport, m_datum); }
    // The datum the map is drawn in (its tiles'): positions in and out stay
    // the app's, shifted on the way to the screen and back.
    [[nodiscard]] MapDatum datum() const { return m_datum; }
    void setDatum(MapDatum datum);
    Q_INVOKABLE QPointF toScreen(const LatLng &point) const;
    Q_INVOKABLE LatLng fromScreen(const QPointF &point) const;
    // The camera with the given zoom, bearing and tilt (bounded) that shows
    // `point` at `screen`.
    [[nodiscard]] CameraPosition cameraShowing(const LatLng &point, const QPointF &screen, double zoom,
                                               double bearing, double tilt) const;

    // Gestures. A gesture stops an animation, moves the camera with each of
    // its events and ends when the finger lifts; a gesture that moved nothing
    // reports nothing.
    void beginGesture();
    void updateGesture(const CameraPosition &position);
    void endGesture();
    [[nodiscard]] bool scrollGesturesEnabled() const { return m_scrollGestures; }
    [[nodiscard]] bool zoomGesturesEnabled() const { return m_zoomGestures; }
    [[nodiscard]] bool rotateGesturesEnabled() const { return m_rotateGestures; }
    [[nodiscard]] bool tiltGesturesEnabled() const { return m_tiltGestures; }
    void setScrollGesturesEnabled(bool enabled);
    void setZoomGesturesEnabled(bool enabled);
    void setRotateGesturesEnabled(bool enabled);
    void setTiltGesturesEnabled(bool enabled);

    // Frames per second the view draws at most, and animations step at.
    [[nodiscard]] int renderFps() const { return m_renderFps; }
    Q_INVOKABLE void setRenderFps(int fps);

    // Markers, drawn in list order (later ones on top).
    [[nodiscard]] const QList<MapMarker> &markers() const { return m_markers; }
    void setMarkers(const QList<MapMarker> &markers);
    // Shows the title window of a marker with a title and its window enabled;
    // hides it otherwise.
    Q_INVOKABLE void showInfoWindow(const QString &markerId);
    Q_INVOKABLE void hideInfoWindow();
    [[nodiscard]] QString infoWindowMarkerId() const { return m_infoWindowMarkerId; }
    // A tap on a marker: its title window, then markerTapped.
    void tapMarker(const QString &markerId);
    // Dragging a marker: it follows to `position`; the list keeps where it ended.
    void startMarkerDrag(const QString &markerId);
    void dragMarker(const QString &markerId, const LatLng &position);
    void endMarkerDrag(const QString &markerId);

    // Lines, drawn in list order under the markers.
    [[nodiscard]] const QList<MapPolyline> &polylines() const { return m_polylines; }
    void setPolylines(const QList<MapPolyline> &polylines);

    // Own-location layer: while enabled it runs the source and shows and
    // reports each position (in the app's datum, as the map SDK does; the
    // source's are the satellites' WGS-84), until the source loses it;
    // switched off it stops the source and hides.
    [[nodiscard]] PositionSource *positionSource() const { return m_positionSource; }
    void setPositionSource(PositionSource *source);
    [[nodiscard]] bool isMyLocationEnabled() const { return m_myLocationEnabled; }
    void setMyLocationEnabled(bool enabled);
    // The picture drawn at the position (a path as for marker icons); empty: a dot.
    [[nodiscard]] QString myLocationIcon() const { return m_myLocationIcon; }
    void setMyLocationIcon(const QString &path);
    [[nodiscard]] std::optional<MapLocation> myLocation() const { return m_myLocation; }

Q_SIGNALS:
    void cameraMoved(const CameraPosition &position);
    void cameraMoveEnded(const CameraPosition &position);
    void zoomLimitsChanged();
    void animatingChanged();
    void renderFpsChanged();
    void gesturesChanged();
    void viewportChanged();
    void datumChanged();
    void markersChanged();
    void polylinesChanged();
    void infoWindowChanged();
    void markerTapped(const QString &markerId);
    void markerDragStarted(const QString &markerId, const LatLng &position);
    void markerDragged(const QString &markerId, const LatLng &position);
    void markerDragEnded(const QString &markerId, const LatLng &position);
    void myLocationEnabledChanged();
    void myLocationIconChanged();
    void myLocationChanged(const MapLocation &location);
    // The position shown is no longer current (the source lost it, or another source took over).
    void myLocationLost();

private:
    struct Animation
    {
        CameraPosition from;
        CameraPosition to;
        int durationMs = 0;
        QElapsedTimer clock;
    };

    void step();
    // Sets the camera and reports it.
    void apply(const CameraPosition &position);
    void endMove();
    void rebound();
    void runPositionSource();
    void takePosition(const MapLocation &location);
    void dropPosition();
    [[nodiscard]] int markerIndex(const QString &markerId) const;

    CameraPosition m_camera{defaultTarget, defaultZoom, 0, 0};
    QSizeF m_viewport;
    MapDatum m_datum = MapDatum::Gcj02;
    double m_minZoom = defaultMinZoom;
    double m_maxZoom = defaultMaxZoom;
    std::optional<Animation> m_animation;
    QTimer m_frameTimer;
    // A move has reported a change and not yet its end.
    bool m_moving = false;
    // Counts moves begun, so that a step can tell a report's handler started a new one.
    quint64 m_moveSerial = 0;
    bool m_gesture = false;
    bool m_scrollGestures = true;
    bool m_zoomGestures = true;
    bool m_rotateGestures = true;
    bool m_tiltGestures = true;
    int m_renderFps = defaultRenderFps;

    QList<MapMarker> m_markers;
    QList<MapPolyline> m_polylines;
    QString m_infoWindowMarkerId;

    QPointer<PositionSource> m_positionSource;
    QMetaObject::Connection m_positionUpdates;
    QMetaObject::Connection m_positionLosses;
    // This layer has started the source (and owes it a stop).
    bool m_runningSource = false;
    bool m_myLocationEnabled = false;
    QString m_myLocationIcon;
    std::optional<MapLocation> m_myLocation;
};
