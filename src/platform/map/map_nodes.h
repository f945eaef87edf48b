#pragma once

#include "platform/map/map_line_layer.h"
#include "platform/map/map_marker_layer.h"

#include <QImage>
#include <QPointer>
#include <QQuickWindow>
#include <QRectF>
#include <QSGFlatColorMaterial>
#include <QSGGeometryNode>
#include <QSGRenderNode>
#include <QSGTextureMaterial>

#include <array>
#include <memory>
#include <vector>

class QSGTexture;

// The scene-graph nodes of a map. Its lines and markers are laid out in
// "layer points": the screen points of the projection they were last built
// for. A transform node above them carries the layer to the screen, so that a
// pan moves that transform and nothing under it.
//
// On a GPU scene graph each line is one geometry node and all markers are
// one geometry node over the markers' atlas. The software scene graph draws
// no geometry of its own: there a node keeps the layer's picture, drawn once
// per build, and each frame copies it where the transform puts it.
namespace MapNodes {

// A geometry node of textured triangles that owns its texture.
class TexturedNode : public QSGGeometryNode
{
public:
    TexturedNode();
    ~TexturedNode() override;
    // Takes `texture`; nullptr keeps the one it has.
    void setTexture(QSGTexture *texture);
    [[nodiscard]] QSGTexture *texture() const { return m_texture.get(); }
    // The texture repeats along v (a textured line).
    void setRepeatsAlong();
    void setTriangles(const std::vector<MapLineLayer::Vertex> &vertices);
    // Two triangles per marker, the atlas's coordinates taken from the texture.
    void setMarkers(const std::vector<MapMarkerLayer::Placement> &placements, const QSize &atlasSize);

private:
    QSGGeometry m_triangles;
    QSGTextureMaterial m_textureMaterial;
    std::unique_ptr<QSGTexture> m_texture;
};

// One picture on a quad (top left, top right, bottom left, bottom right in
// layer points), from the pixels `source` of a texture it does not own: the
// tiles of the base layer, whose textures each serve several cells while a
// level loads.
class TileNode : public QSGGeometryNode
{
public:
    TileNode();
    void setPicture(QSGTexture *texture, const QRectF &source, const QSize &pixels,
                    const std::array<QPointF, 4> &corners);

private:
    QSGGeometry m_quad;
    QSGOpaqueTextureMaterial m_opaqueMaterial;
    QSGTextureMaterial m_blendedMaterial;
};

// A geometry node of flat-coloured triangles.
class ColouredNode : public QSGGeometryNode
{
public:
    ColouredNode();
    void setColour(const QColor &colour);
    void setTriangles(const std::vector<MapLineLayer::Vertex> &vertices);

private:
    QSGGeometry m_triangles;
    QSGFlatColorMaterial m_colourMaterial;
};

// The software scene graph's node: a picture in layer points, drawn where the
// transform above puts it, cut to `clip` (layer points).
class PictureNode : public QSGRenderNode
{
public:
    explicit PictureNode(QQuickWindow *window) : m_window(window) {}

    // The picture before is kept as the spare.
    void setPicture(QImage picture, const QPointF &origin);
    // A picture of this size and format to draw the next one in, in the
    // memory of the last but one when it is large enough (a smaller picture
    // keeps its rows' length); else in new memory. Drawing the next picture
    // in the last but one spares a large allocation (and the page faults of
    // its first touch) at every pan beyond what was drawn and at every zoom
    // between a view laid out alone and one laid out with its margins.
    [[nodiscard]] QImage takeSpare(const QSize &pixels, QImage::Format format);
    // An opaque picture hides what lies under it, which then is not drawn.
    void setOpaque(bool opaque) { m_opaque = opaque; }
    void setClip(const QRectF &clip);
    [[nodiscard]] bool isEmpty() const { return m_picture.isNull(); }
    [[nodiscard]] const QImage &picture() const { return m_picture; }
    // Where the picture lies, in layer points.
    [[nodiscard]] QRectF box() const { return QRectF(m_origin, m_picture.deviceIndependentSize()); }

    void render(const RenderState *state) override;
    [[nodiscard]] StateFlags changedStates() const override { return {}; }
    [[nodiscard]] RenderingFlags flags() const override
    {
        return m_opaque ? RenderingFlags(BoundedRectRendering | OpaqueRendering) : BoundedRectRendering;
    }
    [[nodiscard]] QRectF rect() const override;

private:
    QPointer<QQuickWindow> m_window;
    // The pictures draw in the memory of the stores, which only the node holds.
    QImage m_picture;
    QImage m_pictureStore;
    QImage m_spareStore;
    // The store of the picture taken to be drawn.
    QImage m_takenStore;
    QPointF m_origin;
    QRectF m_clip;
    bool m_opaque = false;
};

} // namespace MapNodes
