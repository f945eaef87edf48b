#pragma once

// The parts of MapView that only its own sources see: the pictures it draws
// and the tree of scene-graph nodes it keeps.
#include "platform/map/map_nodes.h"
#include "platform/map/map_tile_layer.h"
#include "platform/map/map_view.h"

#include <QHash>

#include <QSGClipNode>
#include <QSGGeometry>
#include <QSGImageNode>
#include <QSGRectangleNode>
#include <QSGTransformNode>

#include <optional>

// Drawn again when what they show changes; each counts up its version then.
struct MapView::Pictures
{
    QImage scaleBar;
    double scaleLength = -1;
    QString scaleText;
    qreal scaleRatio = 0;
    quint64 scaleVersion = 0;

    QImage attribution;
    QString attributionText;
    qreal attributionRatio = 0;
    quint64 attributionVersion = 0;

    MapMarkerLayer::InfoWindow info;
    QString infoId;
    QString infoTitle;
    quint64 infoMarkersVersion = 0;
    quint64 infoVersion = 0;
};

// The map's tree, cut to the view:
//     background
//     pan (transform from layer points to the view)
//         tiles (a node each), lines (a node each), own location, markers
//         (one node), title window
//     scale bar, tiles' credit
// On the software scene graph, which draws no geometry, the lines' group
// holds one opaque picture of the ground, the tiles, every line and every
// marker, and the tiles' and markers' groups are empty (the own location
// shows above the markers there).
struct MapView::Nodes : public QSGClipNode
{
    Nodes();
    ~Nodes() override;

    // A tile's texture, made once from its picture and kept while the layout
    // draws it.
    struct TileTexture
    {
        QSGTexture *texture = nullptr;
        qint64 pictureKey = 0;
        quint64 drawnIn = 0;
    };

    QSGGeometry clipGeometry;
    QSGRectangleNode *background = nullptr;
    QSGTransformNode *pan = nullptr;
    QSGNode *tiles = nullptr;
    QSGNode *lines = nullptr;
    QSGNode *location = nullptr;
    QSGNode *markers = nullptr;
    QSGNode *info = nullptr;
    QSGNode *scaleBar = nullptr;
    QSGNode *attribution = nullptr;

    // The projection the layer was laid out for, and the layer points laid out.
    std::optional<MapProjection> layout;
    QRectF area;
    // Laid out for a zoom or a turn in motion: the view alone, tiles unsmoothed.
    bool inMotion = false;
    qreal ratio = 0;
    quint64 markersVersion = 0;
    quint64 linesVersion = 0;
    quint64 locationVersion = 0;
    quint64 infoVersion = 0;
    quint64 scaleVersion = 0;
    quint64 attributionVersion = 0;
    quint64 tilesVersion = 0;
    // The tiles laid out, and the plan before them (whose room the next takes).
    MapTileLayer::Plan tilePlan;
    MapTileLayer::Plan spareTilePlan;
    QHash<TileId, TileTexture> tileTextures;
    quint64 tileLayouts = 0;
    qint64 atlasKey = 0;
    QColor ground;
};
