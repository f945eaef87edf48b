#pragma once

#include "platform/map/map_controller.h"
#include "platform/map/map_image_cache.h"
#include "platform/map/map_line_layer.h"
#include "platform/map/map_marker_layer.h"
#include "platform/map/map_tiles.h"
#include "platform/map/position_source.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

// The map on screen: in Web Mercator, the base layer of its tiles (the plain
// background where it has none) with the tiles' credit, a scale bar, the
// lines, the own position and the markers of its MapController, and the
// gestures that move its camera (drag to pan, wheel and pinch to zoom, two
// fingers turning to rotate, two fingers pushed up or down together to tilt),
// each of them switchable.
//
// The base layer comes from `tiles`, the app's MapTiles (map_tile_layer.h says
// what is drawn of it): the map asks it for the tiles on screen and one tile
// around while it shows, and for none once hidden. The map is drawn in the
// tiles' datum: everything it places is shifted there from the app's GCJ-02,
// and what it reports is shifted back.
//
// The scale bar (bottom left) and the tiles' credit (bottom right) read over
// whatever the map shows there: the bar and its text are drawn over a white
// halo, the credit on a near-white band. They keep above what covers the
// map's lower part: the window's safe-area insets where the map reaches
// under them, or ornamentBottomInset, the points a page's sheet covers up
// from the map's bottom edge, whichever reaches higher. They rise
// no higher than ornamentTopInset, the points a bar or a strip laid over the
// map covers down from its top edge: where the two leave them too little
// room, they stay whole under the top one and the sheet covers their foot.
// A change of an inset (every frame of a sheet's drag) only moves their two
// nodes.
//
// Once it has a size and has drawn its first frame it emits ready() with its
// controller, through which a page moves the camera and hears the reports.
// The properties below are the controller's, for QML; markers and polylines
// take a QList<MapMarker> / QList<MapPolyline>, a map from ids to lines, or
// lists of plain objects.
//
// A tap on a marker reports its id and opens its title window; a tap on the
// map closes it. A draggable marker follows the finger after it is held for
// the platform's press-and-hold time.
//
// It draws through the scene graph (map_nodes.h): a node per tile, each line
// in a node of its own and all markers in one node over one atlas, all under
// a transform that a pan moves; they are laid out again only when the zoom,
// the bearing, the lists, the tiles loaded or the view change, or the view
// pans beyond what was laid out.
class MapView : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MapController *controller READ controller CONSTANT)
    Q_PROPERTY(bool isReady READ isReady NOTIFY ready)
    Q_PROPERTY(CameraPosition camera READ camera NOTIFY cameraMoved)
    Q_PROPERTY(double minZoom READ minZoom WRITE setMinZoom NOTIFY zoomLimitsChanged)
    Q_PROPERTY(double maxZoom READ maxZoom WRITE setMaxZoom NOTIFY zoomLimitsChanged)
    Q_PROPERTY(bool scrollGesturesEnabled READ scrollGesturesEnabled WRITE setScrollGesturesEnabled NOTIFY
                   gesturesChanged)
    Q_PROPERTY(
        bool zoomGesturesEnabled READ zoomGesturesEnabled WRITE setZoomGesturesEnabled NOTIFY gesturesChanged)
    Q_PROPERTY(bool rotateGesturesEnabled READ rotateGesturesEnabled WRITE setRotateGesturesEnabled NOTIFY
                   gesturesChanged)
    Q_PROPERTY(
        bool tiltGesturesEnabled READ tiltGesturesEnabled WRITE setTiltGesturesEnabled NOTIFY gesturesChanged)
    Q_PROPERTY(int renderFps READ renderFps WRITE setRenderFps NOTIFY renderFpsChanged)
    Q_PROPERTY(bool myLocationEnabled READ isMyLocationEnabled WRITE setMyLocationEnabled NOTIFY
                   myLocationEnabledChanged)
    Q_PROPERTY(
        QString myLocationIcon READ myLocationIcon WRITE setMyLocationIcon NOTIFY myLocationIconChanged)
    Q_PROPERTY(PositionSource *positionSource READ positionSource WRITE setPositionSource NOTIFY
                   positionSourceChanged)
    Q_PROPERTY(QVariant markers READ markers WRITE setMarkers NOTIFY markersChanged)
    Q_PROPERTY(QVariant polylines READ polylines WRITE setPolylines NOTIFY polylinesChanged)
    Q_PROPERTY(
        QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(MapTiles *tiles READ tiles WRITE setTiles NOTIFY tilesChanged)
    Q_PROPERTY(qreal ornamentBottomInset READ ornamentBottomInset WRITE setOrnamentBottomInset NOTIFY
                   ornamentInsetsChanged)
    Q_PROPERTY(
        qreal ornamentTopInset READ ornamentTopInset WRITE setOrnamentTopInset NOTIFY ornamentInsetsChanged)

public:
    static constexpr QRgb defaultBackground = 0xFFF2EFE9u;

    explicit MapView(QQuickItem *parent = nullptr);
    ~MapView() override;

    [[nodiscard]] MapController *controller() const { return m_controller; }
    [[nodiscard]] bool isReady() const { return m_ready; }
    [[nodiscard]] CameraPosition camera() const { return m_controller->camera(); }

    [[nodiscard]] double minZoom() const { return m_controller->minZoom(); }
    [[nodiscard]] double maxZoom() const { return m_controller->maxZoom(); }
    void setMinZoom(double zoom) { m_controller->setMinZoom(zoom); }
    void setMaxZoom(double zoom) { m_controller->setMaxZoom(zoom); }
    [[nodiscard]] bool scrollGesturesEnabled() const { return m_controller->scrollGesturesEnabled(); }
    [[nodiscard]] bool zoomGesturesEnabled() const { return m_controller->zoomGesturesEnabled(); }
    [[nodiscard]] bool rotateGesturesEnabled() const { return m_controller->rotateGesturesEnabled(); }
    [[nodiscard]] bool tiltGesturesEnabled() const { return m_controller->tiltGesturesEnabled(); }
    void setScrollGesturesEnabled(bool on) { m_controller->setScrollGesturesEnabled(on); }
    void setZoomGesturesEnabled(bool on) { m_controller->setZoomGesturesEnabled(on); }
    void setRotateGesturesEnabled(bool on) { m_controller->setRotateGesturesEnabled(on); }
    void setTiltGesturesEnabled(bool on) { m_controller->setTiltGesturesEnabled(on); }
    [[nodiscard]] int renderFps() const { return m_controller->renderFps(); }
    void setRenderFps(int fps) { m_controller->setRenderFps(fps); }
    [[nodiscard]] bool isMyLocationEnabled() const { return m_controller->isMyLocationEnabled(); }
    void setMyLocationEnabled(bool on) { m_controller->setMyLocationEnabled(on); }
    [[nodiscard]] QString myLocationIcon() const { return m_controller->myLocationIcon(); }
    void setMyLocationIcon(const QString &path) { m_controller->setMyLocationIcon(path); }
    [[nodiscard]] PositionSource *positionSource() const { return m_controller->positionSource(); }
    void setPositionSource(PositionSource *source);

    [[nodiscard]] QVariant markers() const { return QVariant::fromValue(m_controller->markers()); }
    void setMarkers(const QVariant &markers)
    {
        m_controller->setMarkers(MapMarker::listFromVariant(markers));
    }
    [[nodiscard]] QVariant polylines() const { return QVariant::fromValue(m_controller->polylines()); }
    void setPolylines(const QVariant &lines)
    {
        m_controller->setPolylines(MapPolyline::listFromVariant(lines));
    }

    [[nodiscard]] QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor &color);

    // The base layer's tiles; null: the plain background.
    [[nodiscard]] MapTiles *tiles() const { return m_tiles; }
    void setTiles(MapTiles *tiles);

    // Points up from the map's bottom edge that the scale bar and the credit keep above, and
    // down from its top edge that they keep below.
    [[nodiscard]] qreal ornamentBottomInset() const { return m_ornamentBottomInset; }
    void setOrnamentBottomInset(qreal inset);
    [[nodiscard]] qreal ornamentTopInset() const { return m_ornamentTopInset; }
    void setOrnamentTopInset(qreal inset);

    // The scale bar's length in points and its text for metres per point:
    // the longest round distance (1, 2 or 5 times a power of ten) that fits.
    [[nodiscard]] static std::pair<double, QString> scaleBar(double metresPerPoint);

Q_SIGNALS:
    void ready(MapController *controller);
    void cameraMoved(const CameraPosition &position);
    void cameraMoveEnded(const CameraPosition &position);
    void markerTapped(const QString &markerId);
    void markerDragStarted(const QString &markerId, const LatLng &position);
    void markerDragged(const QString &markerId, const LatLng &position);
    void markerDragEnded(const QString &markerId, const LatLng &position);
    void myLocationChanged(const MapLocation &location);
    void myLocationLost();
    void zoomLimitsChanged();
    void gesturesChanged();
    void renderFpsChanged();
    void myLocationEnabledChanged();
    void myLocationIconChanged();
    void positionSourceChanged();
    void markersChanged();
    void polylinesChanged();
    void backgroundColorChanged();
    void tilesChanged();
    void ornamentInsetsChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    enum class Pointer { Idle, Pressed, Panning, DraggingMarker, TwoFingers };
    enum class TwoFingerMode { Undecided, Pinch, Tilt };

    struct Nodes;
    struct Pictures;

    void scheduleRepaint();
    void rebuildMarkers();
    void rebuildLines();
    [[nodiscard]] qreal pixelRatio() const;
    void setOrnamentInset(qreal &kept, qreal inset);
    void becomeReady();
    // The base layer: its source's datum, the tiles asked for, a tile come.
    void followTileSource();
    void updateTileRequest();
    void tileArrived(const TileId &tile);
    // Scene graph (map_view_scene.cpp), all run with the GUI thread blocked.
    void refreshPictures();
    void updateLayout(Nodes &nodes, const MapProjection &projection, bool software);
    void updateLines(Nodes &nodes, const MapProjection &layout);
    void updateMarkers(Nodes &nodes, const MapProjection &layout);
    void updateTiles(Nodes &nodes, const MapProjection &layout);
    // The software scene graph's picture of the ground, the tiles, the lines and the markers.
    void updatePicture(Nodes &nodes, const MapProjection &layout, bool relayout, bool moved);
    void updateAttribution(Nodes &nodes);
    [[nodiscard]] QImage attributionPicture(const QString &text) const;
    void updateMyLocation(Nodes &nodes, const MapProjection &layout);
    void updateInfoWindow(Nodes &nodes, const MapProjection &layout);
    void updateScaleBar(Nodes &nodes);
    [[nodiscard]] QImage scaleBarPicture(double length, const QString &text) const;
    // The corner (bottom left or bottom right) that an ornament `room` points
    // tall is placed above: the map's own, moved in from the safe-area insets
    // and up above them or ornamentBottomInset, and never so far up that the
    // ornament reaches above ornamentTopInset.
    [[nodiscard]] QPointF ornamentCorner(const MapProjection &projection, Qt::Corner corner,
                                         qreal room) const;

    // Input (map_view_input.cpp).
    void pointerDown(const QPointF &position);
    void pointerMove(const QPointF &position);
    void pointerUp();
    void panFrom(const QPointF &position);
    void twoFingersDown(const QPointF &a, const QPointF &b);
    void twoFingersMove(const QPointF &a, const QPointF &b);
    void holdElapsed();
    void cancelPointer();

    MapController *m_controller = nullptr;
    MapImageCache m_images;
    MapMarkerLayer m_markerLayer;
    MapLineLayer m_lineLayer;
    QImage m_myLocationImage;
    QColor m_background = QColor(defaultBackground);
    QPointer<MapTiles> m_tiles;
    qreal m_ornamentBottomInset = 0;
    qreal m_ornamentTopInset = 0;
    // What was asked of the tiles last: a new request only when it changes.
    TileGrid::Span m_tileRequest;
    // What the nodes are built from, counted up whenever it changes.
    quint64 m_markersVersion = 1;
    quint64 m_linesVersion = 1;
    quint64 m_locationVersion = 1;
    quint64 m_tilesVersion = 1;
    // The title window and the scale bar, drawn when what they show changes.
    std::unique_ptr<Pictures> m_pictures;
    // The camera came to rest: the next frame lays everything out again for
    // it, so that a resting map is exact to the pixel.
    bool m_settle = false;
    bool m_ready = false;
    bool m_readyQueued = false;

    // Frames are drawn at most renderFps times a second.
    QElapsedTimer m_sincePaint;
    QTimer m_repaintTimer;

    Pointer m_pointer = Pointer::Idle;
    bool m_touching = false;
    QList<int> m_touchIds;
    QPointF m_pressPosition;
    int m_pressedMarker = -1;
    QString m_draggedMarkerId;
    QPointF m_markerGrabOffset;
    QTimer m_holdTimer;
    CameraPosition m_gestureStart;
    LatLng m_anchor;
    QPointF m_fingerStart[2];
    TwoFingerMode m_twoFingerMode = TwoFingerMode::Undecided;
    std::optional<double> m_rotationOffset;
};
