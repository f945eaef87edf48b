// How MapView draws: in the scene graph's sync (updatePaintNode, with the GUI
// thread blocked) it brings its pictures and nodes up to date.
#include "map_view_scene.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QSGTexture>
#include <QSemaphore>
#include <QThreadPool>

#include <cmath>
#include <functional>
#include <utility>

namespace {

constexpr QRgb scaleBarColour = 0xFF555555u;
// The scale bar's picture lies this far right of and up from its corner; the credit's is this far in.
constexpr int scaleBarIndent = 8;
constexpr int scaleBarLift = 38;
constexpr int attributionMargin = 6;
constexpr QRgb locationBlue = 0xFF3A7AFEu;
// Laid out beyond the view by this share of its size on each side, so that a
// pan of up to that much only moves the layer.
constexpr double layoutMargin = 0.5;

QPointF snapped(const QPointF &point, qreal ratio)
{
    return {std::round(point.x() * ratio) / ratio, std::round(point.y() * ratio) / ratio};
}

// The smallest box of whole device pixels around `box`.
QRectF pixelAligned(const QRectF &box, qreal ratio)
{
    const QPointF topLeft(std::floor(box.left() * ratio) / ratio, std::floor(box.top() * ratio) / ratio);
    const QPointF bottomRight(std::ceil(box.right() * ratio) / ratio,
                              std::ceil(box.bottom() * ratio) / ratio);
    return QRectF(topLeft, bottomRight);
}

// A transparent picture of `box` (points) at `ratio`, with a painter whose
// points are the box's coordinates.
QImage blankPicture(const QRectF &box, qreal ratio)
{
    QImage picture((box.size() * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    return picture;
}

void deleteChildren(QSGNode *node)
{
    while (QSGNode *child = node->firstChild()) {
        node->removeChildNode(child);
        delete child;
    }
}

// Qt's raster engine hands every large fill to the global thread pool and
// waits for it, unless it already runs there: pictures of many antialiased
// lines drawn in one task of that pool take half the CPU time.
void inOnePoolTask(const std::function<void()> &work)
{
    QSemaphore done;
    if (QThreadPool::globalInstance()->tryStart([&] {
            work();
            done.release();
        }))
        done.acquire();
    else
        work();
}

// Gives `node` a picture of `area` (whole layer points). Drawn anew, or, with
// `reuse`, moved: what the old picture holds of the area is copied and only
// the rest and `dirty` are drawn, by `paint`, which draws what reaches into
// the box it is given (the painter's clip cuts it to the box).
void cover(MapNodes::PictureNode &node, const QRectF &area, qreal ratio, const QColor &ground, bool reuse,
           const QRegion &dirty, const std::function<void(QPainter *, const QRectF &)> &paint)
{
    const bool opaque = ground.isValid();
    // Drawn over the last but one picture: every pixel is copied or filled below.
    QImage picture = node.takeSpare((area.size() * ratio).toSize(),
                                    opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    QPainter painter(&picture);
    painter.translate(-area.topLeft());
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    QRegion fresh(area.toAlignedRect());
    if (reuse && !node.isEmpty()) {
        // Whole points on both sides: the areas are laid out in whole points.
        const QRectF kept = area.intersected(node.box());
        if (!kept.isEmpty()) {
            painter.drawImage(kept, node.picture(),
                              QRectF((kept.topLeft() - node.box().topLeft()) * ratio, kept.size() * ratio));
            fresh -= QRegion(kept.toAlignedRect());
        }
        fresh += dirty.intersected(area.toAlignedRect());
    }
    for (const QRect &strip : fresh)
        painter.fillRect(strip, opaque ? ground : QColor(Qt::transparent));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Strip by strip, so that each draws only what reaches into it.
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    for (const QRect &strip : fresh) {
        painter.setClipRect(strip);
        paint(&painter, strip);
    }
    painter.end();
    node.setPicture(std::move(picture), area.topLeft());
    node.setOpaque(opaque);
}

QSGImageNode *imageNode(QQuickWindow *window, const QImage &picture, const QRectF &rect)
{
    QSGImageNode *node = window->createImageNode();
    node->setTexture(window->createTextureFromImage(picture));
    node->setOwnsTexture(true);
    node->setFiltering(QSGTexture::Linear);
    node->setRect(rect);
    return node;
}

// Gives `group` a node of `picture` at `box`: the node it has, moved, while
// the picture is the one it shows (its version is `drawn`).
void placeOrnament(QQuickWindow *window, QSGNode *group, quint64 &drawn, quint64 version,
                   const QImage &picture, const QRectF &box)
{
    auto *shown = static_cast<QSGImageNode *>(group->firstChild());
    if (drawn == version) {
        if (shown && shown->rect() != box)
            shown->setRect(box);
        return;
    }
    drawn = version;
    deleteChildren(group);
    if (!picture.isNull())
        group->appendChildNode(imageNode(window, picture, box));
}

} // namespace

MapView::Nodes::Nodes() : clipGeometry(QSGGeometry::defaultAttributes_Point2D(), 4)
{
    setIsRectangular(true);
    setGeometry(&clipGeometry);
    // The groups are transform nodes that never move: the software renderer
    // finds the place of a node added later from its parent only when the
    // parent is a transform, clip or opacity node.
    pan = new QSGTransformNode;
    tiles = new QSGTransformNode;
    lines = new QSGTransformNode;
    location = new QSGTransformNode;
    markers = new QSGTransformNode;
    info = new QSGTransformNode;
    scaleBar = new QSGTransformNode;
    attribution = new QSGTransformNode;
    pan->appendChildNode(tiles);
    pan->appendChildNode(lines);
    pan->appendChildNode(location);
    pan->appendChildNode(markers);
    pan->appendChildNode(info);
}

// The tiles' nodes, children of this one, go with it; their textures are the tree's.
MapView::Nodes::~Nodes()
{
    for (const TileTexture &texture : std::as_const(tileTextures))
        delete texture.texture;
}

void MapView::refreshPictures()
{
    const MapProjection projection = m_controller->projection();
    const qreal ratio = pixelRatio();
    Pictures &pictures = *m_pictures;

    const CameraPosition &camera = projection.camera();
    const auto [exactLength, text] =
        scaleBar(WebMercator::metresPerPoint(camera.target.latitude, camera.zoom));
    // To whole device pixels: a pan changes the latitude, and so the length, by a hair every frame.
    const double length = std::round(exactLength * ratio) / ratio;
    if (length != pictures.scaleLength || text != pictures.scaleText || ratio != pictures.scaleRatio) {
        pictures.scaleLength = length;
        pictures.scaleText = text;
        pictures.scaleRatio = ratio;
        pictures.scaleBar = scaleBarPicture(length, text);
        ++pictures.scaleVersion;
    }

    const QString credit = m_tiles ? m_tiles->source().attribution : QString();
    const QString shownCredit = m_tiles && !m_tiles->source().isEmpty() ? credit : QString();
    if (shownCredit != pictures.attributionText || ratio != pictures.attributionRatio) {
        pictures.attributionText = shownCredit;
        pictures.attributionRatio = ratio;
        pictures.attribution = attributionPicture(shownCredit);
        ++pictures.attributionVersion;
    }

    const QString id = m_controller->infoWindowMarkerId();
    QString title;
    if (!id.isNull()) {
        for (const MapMarker &marker : m_controller->markers()) {
            if (marker.id == id) {
                title = marker.title;
                break;
            }
        }
    }
    if (id != pictures.infoId || title != pictures.infoTitle ||
        m_markersVersion != pictures.infoMarkersVersion) {
        pictures.infoId = id;
        pictures.infoTitle = title;
        pictures.infoMarkersVersion = m_markersVersion;
        pictures.info =
            id.isNull() ? MapMarkerLayer::InfoWindow() : m_markerLayer.infoWindow(id, title, ratio);
        ++pictures.infoVersion;
    }
}

// The bar and its text in dark grey, each over a white halo, as map SDKs draw
// theirs, so that they read over any ground, tile or line (a blue route
// through the corner too). The bar's start lies 12 points in from its corner
// and 14 up (updateScaleBar places the picture).
QImage MapView::scaleBarPicture(double length, const QString &text) const
{
    if (length <= 0)
        return {};
    // The halo reaches this far beyond the dark strokes on every side.
    constexpr qreal halo = 2;
    const QRectF box(0, 0, std::max(length + 8, 128.0), 28);
    QImage picture = blankPicture(box, pixelRatio());
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // The origin lies 4 points left of the bar's start and 24 above it.
    const QPointF start(4, 24);
    const QPointF end = start + QPointF(length, 0);
    const QPolygonF bar{start - QPointF(0, 5), start, end, end - QPointF(0, 5)};
    QFont font = painter.font();
    font.setPixelSize(11);
    // The text's baseline, its descent above the foot of the 16-point line it sits in.
    const QPointF baseline(start.x(), start.y() - 6 - QFontMetricsF(font).descent());
    QPainterPath outline;
    outline.addText(baseline, font, text);

    const QColor white(Qt::white);
    painter.setPen(QPen(white, 2 + 2 * halo, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.drawPolyline(bar);
    painter.strokePath(outline, QPen(white, 2 * halo, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));

    painter.setPen(QPen(QColor(scaleBarColour), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPolyline(bar);
    painter.setFont(font);
    painter.drawText(baseline, text);
    return picture;
}

// The credit in small grey type on a pale band, as map SDKs show theirs: the
// band is near enough white that the text reads over a dark route too.
QImage MapView::attributionPicture(const QString &text) const
{
    if (text.isEmpty())
        return {};
    QFont font;
    font.setPixelSize(10);
    const QFontMetricsF metrics(font);
    const QRectF box(0, 0, std::ceil(metrics.horizontalAdvance(text)) + 8, std::ceil(metrics.height()) + 4);
    QImage picture = blankPicture(box, pixelRatio());
    QPainter painter(&picture);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xE0FFFFFFu));
    painter.drawRoundedRect(box, 3, 3);
    painter.setFont(font);
    painter.setPen(QColor(scaleBarColour));
    painter.drawText(box, Qt::AlignCenter, text);
    return picture;
}

QSGNode *MapView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    m_sincePaint.start();
    const MapProjection projection = m_controller->projection();
    QQuickWindow *shown = window();
    if (projection.viewport().isEmpty() || !shown) {
        delete old;
        return nullptr;
    }
    refreshPictures();
    auto *nodes = static_cast<Nodes *>(old);
    if (!nodes) {
        nodes = new Nodes;
        nodes->background = shown->createRectangleNode();
        nodes->appendChildNode(nodes->background);
        nodes->appendChildNode(nodes->pan);
        nodes->appendChildNode(nodes->scaleBar);
        nodes->appendChildNode(nodes->attribution);
    }
    const QRectF bounds(QPointF(0, 0), projection.viewport());
    if (nodes->clipRect() != bounds) {
        nodes->setClipRect(bounds);
        QSGGeometry::updateRectGeometry(&nodes->clipGeometry, bounds);
        nodes->markDirty(QSGNode::DirtyGeometry);
    }
    const bool software = shown->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
    updateLayout(*nodes, projection, software);
    // Under the software scene graph's opaque picture the background would be filled for nothing.
    const bool covered = software && nodes->lines->firstChild();
    nodes->background->setRect(covered ? QRectF() : bounds);
    nodes->background->setColor(m_background);
    updateScaleBar(*nodes);
    updateAttribution(*nodes);

    if (!m_ready && !m_readyQueued) {
        m_readyQueued = true;
        QMetaObject::invokeMethod(this, &MapView::becomeReady, Qt::QueuedConnection);
    }
    return nodes;
}

// The layer is laid out for one projection; while the camera only pans, the
// pan node carries it to the view in whole device pixels, and a pan beyond
// what was laid out lays out more about the view. Anything else (a zoom, a
// turn, a camera come to rest off the pixel grid) lays it out again. A zoom
// or a turn in motion, laid out again the next frame, lays out only the view
// and draws its tiles unsmoothed; come to rest, the layer is laid out whole.
void MapView::updateLayout(Nodes &nodes, const MapProjection &projection, bool software)
{
    const qreal ratio = window()->effectiveDevicePixelRatio();
    const QRectF view(QPointF(0, 0), projection.viewport());
    const bool turned = nodes.layout && (nodes.layout->camera().zoom != projection.camera().zoom ||
                                         nodes.layout->camera().bearing != projection.camera().bearing);
    bool relayout =
        !nodes.layout || nodes.ratio != ratio || nodes.layout->viewport() != projection.viewport() || turned;
    QPointF shift;
    if (!relayout) {
        const QPointF exact = projection.worldToScreen(nodes.layout->toWorld(nodes.layout->camera().target)) -
                              nodes.layout->centre();
        shift = snapped(exact, ratio);
        relayout = m_settle && (!exact.isNull() || nodes.inMotion);
    }
    const bool settling = std::exchange(m_settle, false);
    if (relayout) {
        nodes.layout = projection;
        nodes.ratio = ratio;
        shift = QPointF();
    }
    const QRectF visible = view.translated(-shift);
    const bool moved = !relayout && !nodes.area.contains(visible);
    if (relayout || moved) {
        // A pan keeps what was drawn in motion, and lays out its margins again.
        const bool trimmed = relayout && turned && !settling;
        const double dx = trimmed ? 0 : std::ceil(view.width() * layoutMargin);
        const double dy = trimmed ? 0 : std::ceil(view.height() * layoutMargin);
        nodes.area = pixelAligned(visible, 1).adjusted(-dx, -dy, dx, dy);
        nodes.inMotion = trimmed || (moved && nodes.inMotion);
    }
    QTransform move = QTransform::fromTranslate(shift.x(), shift.y());
    if (nodes.pan->matrix() != QMatrix4x4(move))
        nodes.pan->setMatrix(QMatrix4x4(move));

    const MapProjection &layout = *nodes.layout;
    const bool linesChanged =
        relayout || nodes.linesVersion != m_linesVersion || nodes.ground != m_background;
    const bool markersChanged = relayout || nodes.markersVersion != m_markersVersion;
    const bool tilesChanged = relayout || moved || nodes.tilesVersion != m_tilesVersion;
    if (tilesChanged) {
        std::swap(nodes.spareTilePlan, nodes.tilePlan);
        if (m_tiles)
            MapTileLayer::plan(layout, nodes.area, m_tiles->source(), m_tiles->memory(), nodes.tilePlan);
        else
            nodes.tilePlan = MapTileLayer::Plan();
    }
    if (software) {
        if (linesChanged || markersChanged || tilesChanged)
            updatePicture(nodes, layout, relayout, moved);
        // The picture is cut to what shows, so that a frame copies no more.
        if (QSGNode *child = nodes.lines->firstChild())
            static_cast<MapNodes::PictureNode *>(child)->setClip(visible);
    } else {
        if (tilesChanged)
            updateTiles(nodes, layout);
        if (linesChanged || moved)
            updateLines(nodes, layout);
        if (markersChanged || moved)
            updateMarkers(nodes, layout);
    }
    nodes.linesVersion = m_linesVersion;
    nodes.markersVersion = m_markersVersion;
    nodes.tilesVersion = m_tilesVersion;
    nodes.ground = m_background;
    if (relayout || nodes.locationVersion != m_locationVersion)
        updateMyLocation(nodes, layout);
    if (markersChanged || nodes.infoVersion != m_pictures->infoVersion)
        updateInfoWindow(nodes, layout);
}

// One opaque picture of the ground, the tiles, the lines and the markers: a
// frame of a pan copies it and draws nothing else under the location and the
// window. Tiles come in while it shows: only the cells they change are drawn again.
void MapView::updatePicture(Nodes &nodes, const MapProjection &layout, bool relayout, bool moved)
{
    if (m_lineLayer.count() == 0 && m_markerLayer.count() == 0 && nodes.tilePlan.cells.empty()) {
        // Nothing but the ground: the background node shows it.
        deleteChildren(nodes.lines);
        return;
    }
    if (!nodes.lines->firstChild())
        nodes.lines->appendChildNode(new MapNodes::PictureNode(window()));
    auto *node = static_cast<MapNodes::PictureNode *>(nodes.lines->firstChild());
    // A move or new tiles keep what the picture holds, but where the tiles drawn changed.
    const bool keep = !relayout && nodes.linesVersion == m_linesVersion &&
                      nodes.markersVersion == m_markersVersion && nodes.ground == m_background &&
                      !node->isEmpty();
    QRegion dirty;
    if (keep) {
        for (const QRectF &box :
             MapTileLayer::changedBoxes(nodes.spareTilePlan, nodes.tilePlan, layout, nodes.area))
            dirty += box.toAlignedRect();
        if (!moved && dirty.isEmpty())
            return;
    }
    const MapTileMemory *memory = m_tiles ? &m_tiles->memory() : nullptr;
    inOnePoolTask([&] {
        cover(*node, nodes.area, nodes.ratio, m_background, keep, dirty,
              [this, &layout, &nodes, memory](QPainter *painter, const QRectF &box) {
                  if (memory)
                      MapTileLayer::paint(painter, nodes.tilePlan, layout, box, *memory, nodes.ratio,
                                          !nodes.inMotion);
                  for (qsizetype i = 0; i < m_lineLayer.count(); ++i)
                      m_lineLayer.paint(painter, i, layout, box);
                  m_markerLayer.paint(painter, layout, box);
              });
    });
}

// A node per piece of the plan, over the tile's texture, made once while it is laid out.
void MapView::updateTiles(Nodes &nodes, const MapProjection &layout)
{
    const quint64 stamp = ++nodes.tileLayouts;
    QSGNode *next = nodes.tiles->firstChild();
    if (m_tiles) {
        const MapTileMemory &memory = m_tiles->memory();
        for (const MapTileLayer::Cell &cell : nodes.tilePlan.cells) {
            for (int i = 0; i < cell.count; ++i) {
                const MapTileLayer::Piece &piece = cell.pieces[size_t(i)];
                const QImage *picture = memory.picture(piece.picture);
                if (!picture)
                    continue;
                Nodes::TileTexture &texture = nodes.tileTextures[piece.picture];
                if (!texture.texture || texture.pictureKey != picture->cacheKey()) {
                    delete texture.texture;
                    texture.texture = window()->createTextureFromImage(*picture);
                    texture.texture->setFiltering(QSGTexture::Linear);
                    texture.pictureKey = picture->cacheKey();
                }
                texture.drawnIn = stamp;
                auto *node = static_cast<MapNodes::TileNode *>(next);
                if (node) {
                    next = next->nextSibling();
                } else {
                    node = new MapNodes::TileNode;
                    nodes.tiles->appendChildNode(node);
                }
                const double scale = double(picture->width()) / TileGrid::tilePixels;
                node->setPicture(texture.texture,
                                 QRectF(piece.source.topLeft() * scale, piece.source.size() * scale),
                                 picture->size(), MapTileLayer::corners(piece.world, layout, nodes.ratio));
            }
        }
    }
    while (next) {
        QSGNode *spare = next;
        next = next->nextSibling();
        nodes.tiles->removeChildNode(spare);
        delete spare;
    }
    // No node draws them any longer.
    for (auto it = nodes.tileTextures.begin(); it != nodes.tileTextures.end();) {
        if (it->drawnIn == stamp) {
            ++it;
            continue;
        }
        delete it->texture;
        it = nodes.tileTextures.erase(it);
    }
}

void MapView::updateLines(Nodes &nodes, const MapProjection &layout)
{
    QQuickWindow *shown = window();
    if (nodes.linesVersion != m_linesVersion) {
        // New lines: new nodes and textures; a layout of the same lines keeps them.
        deleteChildren(nodes.lines);
        for (qsizetype i = 0; i < m_lineLayer.count(); ++i) {
            if (m_lineLayer.kind(i) == MapLineLayer::Kind::Solid) {
                auto *node = new MapNodes::ColouredNode;
                node->setColour(m_lineLayer.color(i));
                nodes.lines->appendChildNode(node);
            } else {
                auto *node = new MapNodes::TexturedNode;
                node->setTexture(shown->createTextureFromImage(m_lineLayer.picture(i)));
                if (m_lineLayer.kind(i) == MapLineLayer::Kind::Textured)
                    node->setRepeatsAlong();
                nodes.lines->appendChildNode(node);
            }
        }
    }
    std::vector<MapLineLayer::Vertex> vertices;
    qsizetype i = 0;
    for (QSGNode *child = nodes.lines->firstChild(); child; child = child->nextSibling(), ++i) {
        m_lineLayer.triangles(i, layout, nodes.area, vertices);
        if (m_lineLayer.kind(i) == MapLineLayer::Kind::Solid)
            static_cast<MapNodes::ColouredNode *>(child)->setTriangles(vertices);
        else
            static_cast<MapNodes::TexturedNode *>(child)->setTriangles(vertices);
    }
}

void MapView::updateMarkers(Nodes &nodes, const MapProjection &layout)
{
    std::vector<MapMarkerLayer::Placement> placements;
    m_markerLayer.place(layout, nodes.area, nodes.ratio, placements);
    if (placements.empty()) {
        deleteChildren(nodes.markers);
        nodes.atlasKey = 0;
        return;
    }
    if (!nodes.markers->firstChild())
        nodes.markers->appendChildNode(new MapNodes::TexturedNode);
    auto *node = static_cast<MapNodes::TexturedNode *>(nodes.markers->firstChild());
    const QImage &atlas = m_markerLayer.atlas();
    if (nodes.atlasKey != atlas.cacheKey()) {
        node->setTexture(window()->createTextureFromImage(atlas));
        nodes.atlasKey = atlas.cacheKey();
    }
    node->setMarkers(placements, atlas.size());
}

void MapView::updateMyLocation(Nodes &nodes, const MapProjection &layout)
{
    nodes.locationVersion = m_locationVersion;
    deleteChildren(nodes.location);
    const auto location = m_controller->myLocation();
    if (!m_controller->isMyLocationEnabled() || !location)
        return;
    QQuickWindow *shown = window();
    const QPointF at = layout.toScreen(location->position);
    if (location->accuracy && *location->accuracy > 0) {
        const double radius = *location->accuracy /
                              WebMercator::metresPerPoint(location->position.latitude, layout.camera().zoom);
        if (radius > 8 && radius < 4 * std::max(width(), height())) {
            const QRectF circle = pixelAligned(
                QRectF(at, QSizeF()).adjusted(-radius - 1, -radius - 1, radius + 1, radius + 1), nodes.ratio);
            QImage picture = blankPicture(circle, nodes.ratio);
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(-circle.topLeft());
            painter.setPen(QPen(QColor::fromRgba(0x663A7AFEu), 1));
            painter.setBrush(QColor::fromRgba(0x223A7AFEu));
            painter.drawEllipse(at, radius, radius);
            painter.end();
            nodes.location->appendChildNode(imageNode(shown, picture, circle));
        }
    }
    if (!m_myLocationImage.isNull()) {
        const QSizeF size = QSizeF(m_myLocationImage.size()) / nodes.ratio;
        const QRectF box(at - QPointF(size.width() / 2, size.height() / 2), size);
        nodes.location->appendChildNode(imageNode(shown, m_myLocationImage, box));
        return;
    }
    const QRectF dot = pixelAligned(QRectF(at, QSizeF()).adjusted(-10, -10, 10, 10), nodes.ratio);
    QImage picture = blankPicture(dot, nodes.ratio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-dot.topLeft());
    painter.setPen(QPen(Qt::white, 3));
    painter.setBrush(QColor(locationBlue));
    painter.drawEllipse(at, 8, 8);
    painter.end();
    nodes.location->appendChildNode(imageNode(shown, picture, dot));
}

void MapView::updateInfoWindow(Nodes &nodes, const MapProjection &layout)
{
    nodes.infoVersion = m_pictures->infoVersion;
    deleteChildren(nodes.info);
    const MapMarkerLayer::InfoWindow &info = m_pictures->info;
    const int index = m_markerLayer.indexOf(m_pictures->infoId);
    if (info.picture.isNull() || index < 0)
        return;
    const QPointF at = snapped(layout.worldToScreen(m_markerLayer.worldAt(index)), nodes.ratio);
    nodes.info->appendChildNode(
        imageNode(window(), info.picture, QRectF(at + info.offset, info.picture.deviceIndependentSize())));
}

// At the bottom right, above the edge as the scale bar is.
void MapView::updateAttribution(Nodes &nodes)
{
    const QImage &picture = m_pictures->attribution;
    const QSizeF size = picture.deviceIndependentSize();
    const QPointF corner =
        ornamentCorner(m_controller->projection(), Qt::BottomRightCorner, size.height() + attributionMargin);
    const QRectF box(QPointF(std::floor(corner.x()) - attributionMargin - size.width(),
                             std::floor(corner.y()) - attributionMargin - size.height()),
                     size);
    placeOrnament(window(), nodes.attribution, nodes.attributionVersion, m_pictures->attributionVersion,
                  picture, box);
}

void MapView::updateScaleBar(Nodes &nodes)
{
    const QImage &picture = m_pictures->scaleBar;
    const QPointF corner = ornamentCorner(m_controller->projection(), Qt::BottomLeftCorner, scaleBarLift);
    const QRectF box(QPointF(std::floor(corner.x()) + scaleBarIndent, std::floor(corner.y()) - scaleBarLift),
                     picture.deviceIndependentSize());
    placeOrnament(window(), nodes.scaleBar, nodes.scaleVersion, m_pictures->scaleVersion, picture, box);
}
