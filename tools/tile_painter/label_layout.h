#pragma once

#include "scene.h"
#include "tile_style.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// Where the names and symbols of one zoom level go. They are placed once for
// the whole scene, in the level's pixels (world coordinates times 256 · 2^z),
// so that a name across a tile edge is the same name in both tiles; a tile
// draws the ones that reach into it. Higher ranks go first and later ones
// that would overlap them are left out: the district, the stations, the
// expressway and main road names, the water and the parks, the communities,
// the side streets.
class LabelLayout
{
public:
    struct Label
    {
        QString text;
        TileStyle::Text style = TileStyle::Text::Road;
        QPointF centre;
        // Along: the text turned by `angle` degrees; otherwise its characters
        // stand upright one below the other, as names of north-south streets do.
        bool along = true;
        double angle = 0;
        QRectF box;
    };
    struct Symbol
    {
        Scene::PlaceKind kind = Scene::PlaceKind::Station;
        QPointF centre;
        double radius = 0;
    };

    LabelLayout(const Scene &scene, int zoom);

    [[nodiscard]] const QList<Label> &labels() const { return m_labels; }
    [[nodiscard]] const QList<Symbol> &symbols() const { return m_symbols; }

private:
    class Taken;

    void placeDistrict(const Scene &scene, Taken &taken);
    void placePlaces(const Scene &scene, Scene::PlaceKind kind, Taken &taken);
    void placeRoadNames(const Scene &scene, Scene::RoadKind kind, Taken &taken);
    void placeWater(const Scene &scene, Taken &taken);
    void placeGreens(const Scene &scene, Scene::GreenKind kind, Taken &taken);
    // Labels along a line of pixels where it runs straight, between `cuts`
    // (arc lengths where the text must not go), one every `spacing` pixels.
    void alongLine(const QPolygonF &line, const QList<std::pair<double, double>> &cuts, const QString &text,
                   TileStyle::Text style, double spacing, Taken &taken);

    int m_zoom = 0;
    double m_scale = 0;
    // Where each name along a line went: a street the water cuts in two is
    // still named once a stretch.
    QHash<QString, QList<QPointF>> m_named;
    QList<Label> m_labels;
    QList<Symbol> m_symbols;
};
