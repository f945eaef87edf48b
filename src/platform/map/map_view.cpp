/*
 * MapView is the Qt Quick item that shows one map. It owns a MapController that holds the camera,
 * markers, lines and location, forwards that controller's signals as its own, and turns the
 * controller's changes into rebuilt layers, raised version counters and throttled repaints. It
 * tells a shared MapTiles which tiles it shows. The request is a span computed again on each
 * camera, viewport, visibility or source change, and it goes out only when the span differs. The
 * item also redraws when a tile near the view arrives. The ornament helpers place the scale bar
 * and corner items clear of the safe area and the page's insets.
 */
#include "map_view.h"

#include "platform/device/safe_area.h"
#include "platform/map/map_tile_layer.h"
#include "platform/map/map_view_scene.h"
#include "platform/map/position_source.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double scaleBarMaxPoints = 80;

} // namespace

MapView::MapView(QQuickItem *parent)
    : QQuickItem(parent), m_controller(new MapController(this)), m_pictures(std::make_unique<Pictures>())
{
    // ItemHasContents lets the item draw through the scene graph. The left button and touch events
    // are accepted for the map's own gestures.
    setFlag(ItemHasContents);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);

    // The timer is single-shot: scheduleRepaint starts it for the rest of a frame interval, and
    // its timeout only marks the item for drawing.
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] { update(); });
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, &MapView::holdElapsed);

    MapController *c = m_controller;
    connect(c, &MapController::cameraMoved, this, &MapView::scheduleRepaint);
    connect(c, &MapController::viewportChanged, this, &MapView::scheduleRepaint);
    // Both camera and viewport changes can move the span of tiles in view. updateTileRequest sends
    // nothing when the span stays the same.
    connect(c, &MapController::cameraMoved, this, &MapView::updateTileRequest);
    connect(c, &MapController::viewportChanged, this, &MapView::updateTileRequest);
    // Positions are placed anew in the new datum.
    connect(c, &MapController::datumChanged, this, [this] {
        rebuildMarkers();
        rebuildLines();
        ++m_tilesVersion;
        updateTileRequest();
    });
    connect(c, &MapController::infoWindowChanged, this, &MapView::scheduleRepaint);
    connect(c, &MapController::cameraMoveEnded, this, [this] {
        m_settle = true;
        scheduleRepaint();
    });
    const auto locationChanged = [this] {
        ++m_locationVersion;
        scheduleRepaint();
    };
    connect(c, &MapController::myLocationChanged, this, locationChanged);
    connect(c, &MapController::myLocationLost, this, locationChanged);
    connect(c, &MapController::myLocationEnabledChanged, this, locationChanged);
    connect(SafeArea::instance(), &SafeArea::insetsChanged, this, &MapView::scheduleRepaint);
    connect(c, &MapController::markersChanged, this, &MapView::rebuildMarkers);
    connect(c, &MapController::polylinesChanged, this, &MapView::rebuildLines);
    connect(c, &MapController::myLocationIconChanged, this, [this] {
        // Reloading by path picks up the new icon at once, without rebuilding the markers.
        m_myLocationImage = m_images.fromPath(m_controller->myLocationIcon());
        ++m_locationVersion;
        scheduleRepaint();
    });
    connect(c, &MapController::markerDragged, this, [this](const QString &id, const LatLng &position) {
        // A drag moves just that one marker in the layer instead of rebuilding every marker from
        // the controller.
        m_markerLayer.moveMarker(id, position, m_controller->datum());
        ++m_markersVersion;
        scheduleRepaint();
    });

    // From here on, the controller's signals are forwarded unchanged as the item's own, for QML.
    connect(c, &MapController::cameraMoved, this, &MapView::cameraMoved);
    connect(c, &MapController::cameraMoveEnded, this, &MapView::cameraMoveEnded);
    connect(c, &MapController::markerTapped, this, &MapView::markerTapped);
    connect(c, &MapController::markerDragStarted, this, &MapView::markerDragStarted);
    connect(c, &MapController::markerDragged, this, &MapView::markerDragged);
    connect(c, &MapController::markerDragEnded, this, &MapView::markerDragEnded);
    connect(c, &MapController::myLocationChanged, this, &MapView::myLocationChanged);
    connect(c, &MapController::myLocationLost, this, &MapView::myLocationLost);
    connect(c, &MapController::zoomLimitsChanged, this, &MapView::zoomLimitsChanged);
    connect(c, &MapController::gesturesChanged, this, &MapView::gesturesChanged);
    connect(c, &MapController::renderFpsChanged, this, &MapView::renderFpsChanged);
    connect(c, &MapController::myLocationEnabledChanged, this, &MapView::myLocationEnabledChanged);
    connect(c, &MapController::myLocationIconChanged, this, &MapView::myLocationIconChanged);
    connect(c, &MapController::markersChanged, this, &MapView::markersChanged);
    connect(c, &MapController::polylinesChanged, this, &MapView::polylinesChanged);
    // Until a page gives it one, the map follows the app's own source.
    if (PositionSource *fallback = PositionSource::defaultSource())
        m_controller->setPositionSource(fallback);
}

MapView::~MapView()
{
    // Once released, this map no longer counts among those asking for tiles.
    if (m_tiles)
        m_tiles->release(this);
}

void MapView::setTiles(MapTiles *tiles)
{
    if (tiles == m_tiles)
        return;
    if (m_tiles) {
        m_tiles->release(this);
        // Every connection from the old tiles to this item is dropped, the destroyed handler too.
        // Otherwise the old object's later destruction would detach the new one.
        disconnect(m_tiles, nullptr, this, nullptr);
    }
    m_tiles = tiles;
    // The kept span is cleared so that the new tiles are asked even when the view's span is
    // unchanged.
    m_tileRequest = {};
    if (tiles) {
        connect(tiles, &MapTiles::tileArrived, this, &MapView::tileArrived);
        connect(tiles, &MapTiles::sourceChanged, this, &MapView::followTileSource);
        // If the MapTiles object is destroyed first, the map detaches through setTiles(nullptr).
        connect(tiles, &QObject::destroyed, this, [this] { setTiles(nullptr); });
    }
    followTileSource();
    Q_EMIT tilesChanged();
}

// Drawn in the datum of the tiles; with none, in the app's own.
void MapView::followTileSource()
{
    const bool drawn = m_tiles && !m_tiles->source().isEmpty();
    m_controller->setDatum(drawn ? m_tiles->source().datum : MapDatum::Gcj02);
    // The span depends on the source, so the old span is forgotten to force a fresh request.
    m_tileRequest = {};
    ++m_tilesVersion;
    updateTileRequest();
    scheduleRepaint();
}

// Asked again only when the tiles about the view change; none while hidden.
void MapView::updateTileRequest()
{
    if (!m_tiles)
        return;
    const MapProjection projection = m_controller->projection();
    // A hidden item, one outside a window, or a zero-sized view gives an empty span. That span
    // still differs from a kept non-empty one, so it goes out as a new request.
    const bool shown = isVisible() && window() && !projection.viewport().isEmpty();
    const TileGrid::Span span =
        shown ? MapTileLayer::wantedSpan(projection, m_tiles->source()) : TileGrid::Span();
    // Equal spans mean the same tiles, so camera steps that stay inside them send no request.
    if (span == m_tileRequest)
        return;
    m_tileRequest = span;
    m_tiles->request(this, MapTileLayer::wanted(projection, span));
}

// A tile of a level drawn here, about the part laid out: the next frame draws it.
void MapView::tileArrived(const TileId &tile)
{
    if (m_tileRequest.isEmpty())
        return;
    const int level = m_tileRequest.z;
    // With the span at level 14, a level-15 tile passes and a level-16 one is ignored. Coarser
    // tiles pass down to level 14 minus maxAncestorLevels.
    if (tile.z > level + 1 || tile.z < level - MapTileLayer::maxAncestorLevels)
        return;
    const MapProjection projection = m_controller->projection();
    const QSizeF view = projection.viewport();
    // The view is widened by its own size on each side. A 400×800 view gives the rectangle from
    // (-400,-800), 1200×2400 in size.
    const QRectF about(QPointF(-view.width(), -view.height()), view * 3);
    if (!projection.screenRectToWorld(about).intersects(TileGrid::worldBox(tile)))
        return;
    ++m_tilesVersion;
    scheduleRepaint();
}

void MapView::setPositionSource(PositionSource *source)
{
    if (source == m_controller->positionSource())
        return;
    m_controller->setPositionSource(source);
    Q_EMIT positionSourceChanged();
}

void MapView::setOrnamentBottomInset(qreal inset)
{
    setOrnamentInset(m_ornamentBottomInset, inset);
}

void MapView::setOrnamentTopInset(qreal inset)
{
    setOrnamentInset(m_ornamentTopInset, inset);
}

void MapView::setOrnamentInset(qreal &kept, qreal inset)
{
    // NaN, infinities and negative insets count as 0.
    if (!std::isfinite(inset) || inset < 0)
        inset = 0;
    if (inset == kept)
        return;
    kept = inset;
    // The window draws a frame for the sheet anyway: the ornaments move in it, and nothing
    // else of the map is laid out or drawn again for them.
    update();
    Q_EMIT ornamentInsetsChanged();
}

void MapView::setBackgroundColor(const QColor &color)
{
    if (color == m_background)
        return;
    m_background = color;
    update();
    Q_EMIT backgroundColorChanged();
}

qreal MapView::pixelRatio() const
{
    // The window's ratio follows the screen it is on; without a window the primary screen's is
    // used, and with no screen 1.
    if (const QQuickWindow *w = window())
        return w->effectiveDevicePixelRatio();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void MapView::rebuildMarkers()
{
    // Each image path in use this pass goes through m_images between beginPass and endPass: the
    // marker icons, the location icon and the line textures.
    m_images.beginPass();
    m_markerLayer.setMarkers(m_controller->markers(), m_images, pixelRatio(), m_controller->datum());
    if (!m_controller->myLocationIcon().isEmpty())
        m_myLocationImage = m_images.fromPath(m_controller->myLocationIcon());
    for (const MapPolyline &line : m_controller->polylines())
        (void)m_images.fromPath(line.texturePath);
    m_images.endPass();
    // When the marker list has shrunk, a pressed index past its end is dropped.
    if (m_pressedMarker >= m_markerLayer.count())
        m_pressedMarker = -1;
    ++m_markersVersion;
    ++m_locationVersion;
    scheduleRepaint();
}

void MapView::rebuildLines()
{
    m_lineLayer.setPolylines(m_controller->polylines(), m_images, pixelRatio(), m_controller->datum());
    ++m_linesVersion;
    scheduleRepaint();
}

void MapView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The controller keeps the viewport size that its projection is built from.
    m_controller->setViewportSize(newGeometry.size());
}

void MapView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // Icons and textures are made at the device pixel ratio, so a new ratio or a new window
    // rebuilds both layers.
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && value.window)) {
        rebuildMarkers();
        rebuildLines();
    }
    if (change == ItemVisibleHasChanged || change == ItemSceneChange) {
        // The window comes with the change, after this call.
        QMetaObject::invokeMethod(this, &MapView::updateTileRequest, Qt::QueuedConnection);
    }
}

// Changes come in faster than frames (every finger move, every animation
// step); the item is marked for drawing at most renderFps times a second.
void MapView::scheduleRepaint()
{
    // A pending timer will already draw the latest state, so later changes simply wait for it.
    if (m_repaintTimer.isActive())
        return;
    // At 60 fps the interval is 16 ms. Ten ms after the last paint the timer waits 6 ms; 20 ms
    // after it, update() runs at once. Before any paint, the time since counts as a full interval.
    const qint64 interval = 1000 / m_controller->renderFps();
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.elapsed() : interval;
    if (since >= interval)
        update();
    else
        m_repaintTimer.start(int(interval - since));
}

void MapView::becomeReady()
{
    // ready is emitted at most once per item, carrying the controller that pages use to drive the
    // map.
    if (m_ready)
        return;
    m_ready = true;
    Q_EMIT ready(m_controller);
}

std::pair<double, QString> MapView::scaleBar(double metresPerPoint)
{
    // Zero, negative and NaN scales give no bar.
    if (!(metresPerPoint > 0))
        return {0, QString()};
    // At 3 metres per point, widest is 240 and power is 100. Step 5 gives 500, which is too wide,
    // so step 2 gives 200 m. The bar is then 200/3 ≈ 66.7 points long with the text "200米".
    const double widest = metresPerPoint * scaleBarMaxPoints;
    const double power = std::pow(10.0, std::floor(std::log10(widest)));
    double metres = power;
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= widest) {
            metres = step * power;
            break;
        }
    }
    // Lengths of 1000 m and up are shown in kilometres. Format 'g' with 12 digits prints 2000 m as
    // "2", with no trailing zeros.
    const QString text = metres >= 1000 ? QString::number(metres / 1000, 'g', 12) + u"公里"_s
                                        : QString::number(metres, 'g', 12) + u"米"_s;
    return {metres / metresPerPoint, text};
}

QPointF MapView::ornamentCorner(const MapProjection &projection, Qt::Corner corner, qreal room) const
{
    const bool right = corner == Qt::BottomRightCorner;
    const QSizeF view = projection.viewport();
    // The point starts at the view's bottom-left or bottom-right corner in item coordinates; any
    // corner other than bottom-right counts as left.
    const QPointF at(right ? view.width() : 0, view.height());
    qreal across = 0;
    qreal up = m_ornamentBottomInset;
    if (const QQuickWindow *shown = window()) {
        const SafeArea *area = SafeArea::instance();
        const QPointF inScene = mapToScene(at);
        // across is how far that corner reaches past the safe area's left or right edge, in scene
        // points. up is the larger of the page's bottom inset and how far the corner lies below
        // the safe bottom.
        across = right ? qMax(0.0, inScene.x() - (shown->width() - area->right()))
                       : qMax(0.0, area->left() - inScene.x());
        up = qMax(up, inScene.y() - (shown->height() - area->bottom()));
    }
    across = qMin(across, view.width());
    // The offsets are clamped to keep the ornament in the view. For an 800-point view with a top
    // inset of 100 and room of 40, up is at most 660.
    up = qBound(0.0, up, qMax(0.0, view.height() - m_ornamentTopInset - room));
    return at + QPointF(right ? -across : across, -up);
}
