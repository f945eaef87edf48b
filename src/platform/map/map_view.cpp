#include "map_view.h"

#include "platform/device/safe_area.h"
#include "platform/map/position_source.h"

#include <QGuiApplication>
#include <QPainter>
#include <QQuickWindow>
#include <QScreen>
#include <QSemaphore>
#include <QThreadPool>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

constexpr double scaleBarMaxPoints = 80;
constexpr QRgb scaleBarColour = 0xFF555555u;
constexpr QRgb locationBlue = 0xFF3A7AFEu;

} // namespace

MapView::MapView(QQuickItem *parent) : QQuickPaintedItem(parent), m_controller(new MapController(this))
{
    setOpaquePainting(true);
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);

    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] { update(); });
    m_holdTimer.setSingleShot(true);
    connect(&m_holdTimer, &QTimer::timeout, this, &MapView::holdElapsed);

    MapController *c = m_controller;
    connect(c, &MapController::cameraMoved, this, &MapView::scheduleRepaint);
    connect(c, &MapController::viewportChanged, this, &MapView::scheduleRepaint);
    connect(c, &MapController::infoWindowChanged, this, &MapView::scheduleRepaint);
    connect(c, &MapController::myLocationChanged, this, &MapView::scheduleRepaint);
    connect(c, &MapController::myLocationLost, this, &MapView::scheduleRepaint);
    connect(c, &MapController::myLocationEnabledChanged, this, &MapView::scheduleRepaint);
    connect(SafeArea::instance(), &SafeArea::insetsChanged, this, &MapView::scheduleRepaint);
    connect(c, &MapController::markersChanged, this, &MapView::rebuildMarkers);
    connect(c, &MapController::polylinesChanged, this, &MapView::rebuildLines);
    connect(c, &MapController::myLocationIconChanged, this, [this] {
        m_myLocationImage = m_images.fromPath(m_controller->myLocationIcon());
        scheduleRepaint();
    });
    connect(c, &MapController::markerDragged, this, [this](const QString &id, const LatLng &position) {
        m_markerLayer.moveMarker(id, position);
        scheduleRepaint();
    });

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

MapView::~MapView() = default;

void MapView::setPositionSource(PositionSource *source)
{
    if (source == m_controller->positionSource())
        return;
    m_controller->setPositionSource(source);
    Q_EMIT positionSourceChanged();
}

void MapView::setBackgroundColor(const QColor &color)
{
    if (color == m_background)
        return;
    m_background = color;
    scheduleRepaint();
    Q_EMIT backgroundColorChanged();
}

qreal MapView::pixelRatio() const
{
    if (const QQuickWindow *w = window())
        return w->effectiveDevicePixelRatio();
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->devicePixelRatio() : 1.0;
}

void MapView::rebuildMarkers()
{
    m_images.beginPass();
    m_markerLayer.setMarkers(m_controller->markers(), m_images, pixelRatio());
    if (!m_controller->myLocationIcon().isEmpty())
        m_myLocationImage = m_images.fromPath(m_controller->myLocationIcon());
    for (const MapPolyline &line : m_controller->polylines())
        (void)m_images.fromPath(line.texturePath);
    m_images.endPass();
    if (m_pressedMarker >= m_markerLayer.count())
        m_pressedMarker = -1;
    scheduleRepaint();
}

void MapView::rebuildLines()
{
    m_lineLayer.setPolylines(m_controller->polylines(), m_images, pixelRatio());
    scheduleRepaint();
}

void MapView::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    m_controller->setViewportSize(newGeometry.size());
}

void MapView::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickPaintedItem::itemChange(change, value);
    if (change == ItemDevicePixelRatioHasChanged || (change == ItemSceneChange && value.window)) {
        rebuildMarkers();
        rebuildLines();
    }
}

// Changes come in faster than frames (every finger move, every animation
// step); the item is marked for drawing at most renderFps times a second.
void MapView::scheduleRepaint()
{
    if (m_repaintTimer.isActive())
        return;
    const qint64 interval = 1000 / m_controller->renderFps();
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.elapsed() : interval;
    if (since >= interval)
        update();
    else
        m_repaintTimer.start(int(interval - since));
}

// Called by the scene graph with the GUI thread blocked. The frame is drawn
// into an image of its own by one task of the global thread pool: Qt's raster
// engine hands every fill of more than about a hundred spans (an antialiased
// line segment, a large fill) to that pool and waits for it, unless it already
// runs there, and a frame of routes makes hundreds of them. Drawn in one task,
// a frame of twenty routes took a fifteenth of the time (see bench_map_frames).
void MapView::paint(QPainter *painter)
{
    m_sincePaint.start();
    const qreal ratio = painter->deviceTransform().m11() > 0 ? painter->deviceTransform().m11() : 1.0;
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty())
        return;
    if (m_frame.size() != pixels)
        m_frame = QImage(pixels, QImage::Format_RGB32);
    m_frame.setDevicePixelRatio(ratio);
    const MapProjection projection = m_controller->projection();
    const auto draw = [this, &projection] {
        QPainter framePainter(&m_frame);
        paintFrame(&framePainter, projection);
    };
    QSemaphore done;
    if (QThreadPool::globalInstance()->tryStart([&] {
            draw();
            done.release();
        }))
        done.acquire();
    else
        draw();
    painter->drawImage(QRectF(0, 0, width(), height()), m_frame);
    // Text here: each thread keeps fonts of its own, and the pool's threads come and go.
    painter->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QString windowId = m_controller->infoWindowMarkerId();
    if (!windowId.isNull()) {
        for (const MapMarker &marker : m_controller->markers()) {
            if (marker.id == windowId) {
                m_markerLayer.paintInfoWindow(painter, projection, windowId, marker.title);
                break;
            }
        }
    }
    paintScaleBar(painter, projection);

    if (!m_ready && !m_readyQueued) {
        m_readyQueued = true;
        QMetaObject::invokeMethod(this, &MapView::becomeReady, Qt::QueuedConnection);
    }
}

void MapView::paintFrame(QPainter *painter, const MapProjection &projection)
{
    painter->fillRect(QRectF(QPointF(0, 0), projection.viewport()), m_background);
    painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    m_lineLayer.paint(painter, projection);
    paintMyLocation(painter, projection);
    m_markerLayer.paint(painter, projection);
}

void MapView::becomeReady()
{
    if (m_ready)
        return;
    m_ready = true;
    Q_EMIT ready(m_controller);
}

void MapView::paintMyLocation(QPainter *painter, const MapProjection &projection) const
{
    const auto location = m_controller->myLocation();
    if (!m_controller->isMyLocationEnabled() || !location)
        return;
    const QPointF at = projection.toScreen(location->position);
    if (location->accuracy && *location->accuracy > 0) {
        const double radius = *location->accuracy / WebMercator::metresPerPoint(location->position.latitude,
                                                                                projection.camera().zoom);
        if (radius > 8 && radius < 4 * std::max(width(), height())) {
            painter->setPen(QPen(QColor::fromRgba(0x663A7AFEu), 1));
            painter->setBrush(QColor::fromRgba(0x223A7AFEu));
            painter->drawEllipse(at, radius, radius);
        }
    }
    if (!m_myLocationImage.isNull()) {
        const QSizeF size = QSizeF(m_myLocationImage.size()) / painter->device()->devicePixelRatioF();
        painter->drawImage(QRectF(at - QPointF(size.width() / 2, size.height() / 2), size),
                           m_myLocationImage);
        return;
    }
    painter->setPen(QPen(Qt::white, 3));
    painter->setBrush(QColor(locationBlue));
    painter->drawEllipse(at, 8, 8);
}

std::pair<double, QString> MapView::scaleBar(double metresPerPoint)
{
    if (!(metresPerPoint > 0))
        return {0, QString()};
    const double widest = metresPerPoint * scaleBarMaxPoints;
    const double power = std::pow(10.0, std::floor(std::log10(widest)));
    double metres = power;
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * power <= widest) {
            metres = step * power;
            break;
        }
    }
    const QString text = metres >= 1000 ? QString::number(metres / 1000, 'g', 12) + u"公里"_s
                                        : QString::number(metres, 'g', 12) + u"米"_s;
    return {metres / metresPerPoint, text};
}

QPointF MapView::ornamentCorner(const MapProjection &projection) const
{
    const QPointF corner(0, projection.viewport().height());
    const QQuickWindow *shown = window();
    if (!shown)
        return corner;
    const SafeArea *area = SafeArea::instance();
    const QPointF inScene = mapToScene(corner);
    const qreal right = qMax(0.0, area->left() - inScene.x());
    const qreal up = qMax(0.0, inScene.y() - (shown->height() - area->bottom()));
    return corner + QPointF(qMin(right, width()), -qMin(up, height()));
}

void MapView::paintScaleBar(QPainter *painter, const MapProjection &projection) const
{
    const CameraPosition &camera = projection.camera();
    const auto [length, text] = scaleBar(WebMercator::metresPerPoint(camera.target.latitude, camera.zoom));
    if (length <= 0)
        return;
    const QPointF start = ornamentCorner(projection) + QPointF(12, -14);
    const QPointF end = start + QPointF(length, 0);
    painter->setPen(QPen(QColor(scaleBarColour), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter->drawPolyline(QPolygonF{start - QPointF(0, 5), start, end, end - QPointF(0, 5)});
    QFont font = painter->font();
    font.setPixelSize(11);
    painter->setFont(font);
    painter->drawText(QRectF(start.x(), start.y() - 22, 120, 16), Qt::AlignLeft | Qt::AlignBottom, text);
}
