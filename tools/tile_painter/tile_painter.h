#pragma once

#include "label_layout.h"
#include "scene.h"

#include <QByteArray>
#include <QImage>

#include <array>
#include <memory>
#include <mutex>

// A tile of the standard XYZ scheme: x east from 180° W, y south from
// 85.05° N, 2^z of each at zoom z.
struct TileId
{
    int z = 0;
    int x = 0;
    int y = 0;
};

// Paints a scene's 256-pixel tiles: ground, greens, water, buildings, road
// casings, road fills, stations and communities, names, and the painted
// area's edge fading into the plain ground. Painting is a pure function of
// the scene and the tile, and safe on several threads at once.
class TilePainter
{
public:
    static constexpr int tileSize = 256;

    explicit TilePainter(Scene scene);

    [[nodiscard]] const Scene &scene() const { return m_scene; }
    // Whether the tile is in the zoom range and meets the painted area.
    [[nodiscard]] bool covers(const TileId &tile) const;
    // The tile's picture; a null image where it does not cover the tile.
    [[nodiscard]] QImage paint(const TileId &tile) const;
    // The picture as PNG, the same bytes every time; empty where there is none.
    [[nodiscard]] QByteArray png(const TileId &tile) const;

private:
    [[nodiscard]] const LabelLayout &layout(int zoom) const;

    Scene m_scene;
    // Each level's names are placed once, by the first tile that needs them.
    mutable std::array<std::once_flag, 25> m_placed;
    mutable std::array<std::unique_ptr<LabelLayout>, 25> m_layouts;
};
