/*
 * Builds and updates the scene-graph nodes a map draws with. TexturedNode and ColouredNode turn
 * the triangles of MapLineLayer, or the marker placements of MapMarkerLayer, into vertex data.
 * TileNode draws one tile quad from a texture it does not own and chooses between an opaque and a
 * blending material. PictureNode serves the software renderer: it keeps a picture plus spare
 * memory to draw the next one in, and paints it with the node's transform and clip. Each setter
 * marks only what it changed as dirty.
 */
#include "map_nodes.h"

#include <QPainter>
#include <QSGRendererInterface>
#include <QSGTexture>

#include <utility>

namespace MapNodes {

TexturedNode::TexturedNode() : m_triangles(QSGGeometry::defaultAttributes_TexturedPoint2D(), 0)
{
    // Plain triangles, three vertices each, as MapLineLayer::triangles writes them; the node
    // starts with no vertices.
    m_triangles.setDrawingMode(QSGGeometry::DrawTriangles);
    setGeometry(&m_triangles);
    setMaterial(&m_textureMaterial);
    // Linear filtering is why MapMarkerLayer leaves a transparent pixel around each atlas picture.
    m_textureMaterial.setFiltering(QSGTexture::Linear);
}

TexturedNode::~TexturedNode() = default;

void TexturedNode::setTexture(QSGTexture *texture)
{
    // A null texture is ignored, so the current one, and the material pointing at it, stays.
    if (!texture)
        return;
    // Resetting deletes the previous texture, after which only the material's pointer to the new
    // one is used.
    m_texture.reset(texture);
    m_textureMaterial.setTexture(texture);
    markDirty(DirtyMaterial);
}

void TexturedNode::setRepeatsAlong()
{
    // Only v repeats: along the line the texture tiles, while across it u stays within its range.
    m_textureMaterial.setVerticalWrapMode(QSGTexture::Repeat);
    markDirty(DirtyMaterial);
}

void TexturedNode::setTriangles(const std::vector<MapLineLayer::Vertex> &vertices)
{
    // Allocation sets the vertex count, so a shorter list drops the old vertices instead of
    // leaving them drawn.
    m_triangles.allocate(int(vertices.size()));
    QSGGeometry::TexturedPoint2D *points = m_triangles.vertexDataAsTexturedPoint2D();
    for (size_t i = 0; i < vertices.size(); ++i)
        points[i].set(vertices[i].x, vertices[i].y, vertices[i].u, vertices[i].v);
    markDirty(DirtyGeometry);
}

void TexturedNode::setMarkers(const std::vector<MapMarkerLayer::Placement> &placements,
                              const QSize &atlasSize)
{
    // The texture may be a part of a larger texture, so atlas pixels are mapped into its
    // normalised sub-rectangle. Without a texture the full range is used: atlas x 1 of width 1024
    // gives u = 1/1024.
    const QRectF sub = m_texture ? m_texture->normalizedTextureSubRect() : QRectF(0, 0, 1, 1);
    const auto texel = [&](double x, double y) {
        return QPointF(sub.x() + x / atlasSize.width() * sub.width(),
                       sub.y() + y / atlasSize.height() * sub.height());
    };
    m_triangles.allocate(int(placements.size() * 6));
    QSGGeometry::TexturedPoint2D *points = m_triangles.vertexDataAsTexturedPoint2D();
    for (const MapMarkerLayer::Placement &placement : placements) {
        const QRectF source(placement.source);
        const QPointF uv[4] = {texel(source.left(), source.top()), texel(source.right(), source.top()),
                               texel(source.left(), source.bottom()), texel(source.right(), source.bottom())};
        // Two triangles per marker, top left–top right–bottom left and top right–bottom
        // right–bottom left, in the corner order of Placement.
        for (const int corner : {0, 1, 2, 1, 3, 2}) {
            const QPointF &p = placement.corners[corner];
            (points++)->set(float(p.x()), float(p.y()), float(uv[corner].x()), float(uv[corner].y()));
        }
    }
    markDirty(DirtyGeometry);
}

TileNode::TileNode() : m_quad(QSGGeometry::defaultAttributes_TexturedPoint2D(), 4)
{
    // Four vertices in the order top left, top right, bottom left, bottom right form two triangles
    // as a strip, with no index data.
    m_quad.setDrawingMode(QSGGeometry::DrawTriangleStrip);
    setGeometry(&m_quad);
    setMaterial(&m_opaqueMaterial);
    for (QSGOpaqueTextureMaterial *material : {static_cast<QSGOpaqueTextureMaterial *>(&m_opaqueMaterial),
                                               static_cast<QSGOpaqueTextureMaterial *>(&m_blendedMaterial)}) {
        material->setFiltering(QSGTexture::Linear);
        material->setHorizontalWrapMode(QSGTexture::ClampToEdge);
        material->setVerticalWrapMode(QSGTexture::ClampToEdge);
    }
}

void TileNode::setPicture(QSGTexture *texture, const QRectF &source, const QSize &pixels,
                          const std::array<QPointF, 4> &corners)
{
    // A texture without alpha takes the opaque material, so the renderer need not blend it; one
    // with alpha takes the blending material.
    QSGOpaqueTextureMaterial *material = texture->hasAlphaChannel() ? &m_blendedMaterial : &m_opaqueMaterial;
    // The material is swapped or retextured, and marked dirty, only when something differs, so an
    // unchanged tile costs the renderer no material update.
    if (this->material() != material || material->texture() != texture) {
        material->setTexture(texture);
        setMaterial(material);
        markDirty(DirtyMaterial);
    }
    // Source pixels of the picture map into the texture's sub-rectangle, in the same way as
    // TexturedNode::setMarkers.
    const QRectF sub = texture->normalizedTextureSubRect();
    const auto texel = [&](double x, double y) {
        return QPointF(sub.x() + x / pixels.width() * sub.width(),
                       sub.y() + y / pixels.height() * sub.height());
    };
    const QPointF uv[4] = {texel(source.left(), source.top()), texel(source.right(), source.top()),
                           texel(source.left(), source.bottom()), texel(source.right(), source.bottom())};
    QSGGeometry::TexturedPoint2D *points = m_quad.vertexDataAsTexturedPoint2D();
    for (int i = 0; i < 4; ++i)
        points[i].set(float(corners[size_t(i)].x()), float(corners[size_t(i)].y()), float(uv[i].x()),
                      float(uv[i].y()));
    markDirty(DirtyGeometry);
}

ColouredNode::ColouredNode() : m_triangles(QSGGeometry::defaultAttributes_Point2D(), 0)
{
    m_triangles.setDrawingMode(QSGGeometry::DrawTriangles);
    setGeometry(&m_triangles);
    setMaterial(&m_colourMaterial);
}

void ColouredNode::setColour(const QColor &colour)
{
    // An unchanged colour returns early so the material is not marked dirty.
    if (m_colourMaterial.color() == colour)
        return;
    m_colourMaterial.setColor(colour);
    markDirty(DirtyMaterial);
}

void ColouredNode::setTriangles(const std::vector<MapLineLayer::Vertex> &vertices)
{
    m_triangles.allocate(int(vertices.size()));
    QSGGeometry::Point2D *points = m_triangles.vertexDataAsPoint2D();
    for (size_t i = 0; i < vertices.size(); ++i)
        points[i].set(vertices[i].x, vertices[i].y);
    markDirty(DirtyGeometry);
}

void PictureNode::setPicture(QImage picture, const QPointF &origin)
{
    m_picture = std::move(picture);
    // The taken store becomes the store of the new picture, and the store of the picture before
    // becomes the spare for the next takeSpare; the taken slot is left empty.
    m_spareStore = std::exchange(m_pictureStore, std::exchange(m_takenStore, QImage()));
    m_origin = origin;
    markDirty(DirtyMaterial);
}

QImage PictureNode::takeSpare(const QSize &pixels, QImage::Format format)
{
    QImage store = std::exchange(m_spareStore, QImage());
    // The spare is reused only when it has the same format and is at least as large both ways;
    // otherwise new memory is allocated.
    if (store.format() != format || store.width() < pixels.width() || store.height() < pixels.height())
        store = QImage(pixels, format);
    // Only the node holds the store: its memory is written in place.
    uchar *memory = store.bits();
    const qsizetype rowBytes = store.bytesPerLine();
    m_takenStore = std::move(store);
    // The returned image wraps the store's memory with the store's row length, so it is valid only
    // while m_takenStore, and later m_pictureStore, holds that store.
    return QImage(memory, pixels.width(), pixels.height(), rowBytes, format);
}

// The software renderer reads rect() when told of a change: a new clip is one.
void PictureNode::setClip(const QRectF &clip)
{
    if (clip == m_clip)
        return;
    m_clip = clip;
    markDirty(DirtyMaterial);
}

QRectF PictureNode::rect() const
{
    if (m_picture.isNull())
        return {};
    // Only the part of the picture inside the clip is reported, so the software renderer updates
    // just that area.
    return box().intersected(m_clip);
}

void PictureNode::render(const RenderState *state)
{
    // With no picture, or once the window is gone, nothing is drawn.
    if (m_picture.isNull() || !m_window)
        return;
    auto *painter = static_cast<QPainter *>(
        m_window->rendererInterface()->getResource(m_window, QSGRendererInterface::PainterResource));
    if (!painter)
        return;
    // The clip region is in window pixels, the transform to them already applied.
    if (const QRegion *region = state->clipRegion(); region && !region->isEmpty())
        painter->setClipRegion(*region, Qt::IntersectClip);
    painter->setTransform(matrix()->toTransform());
    painter->setOpacity(inheritedOpacity());
    // The node's clip, in layer points, is applied after the transform so it cuts in the same
    // frame as the picture.
    painter->setClipRect(m_clip, Qt::IntersectClip);
    painter->drawImage(m_origin, m_picture);
}

} // namespace MapNodes
