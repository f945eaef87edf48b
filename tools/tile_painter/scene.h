#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>

#include <optional>

// What the tiles show, in Web Mercator world coordinates (0 to 1, x east
// from 180° W, y south from 85.05° N) of WGS-84, the datum tile servers draw
// in. The scene file gives every position in the app's datum (GCJ-02) as
// [lat, lng]; reading it shifts each one to where the app draws it on WGS-84
// tiles.
//
// The file (JSON): area and builtUp {south, west, north, east}; minZoom,
// maxZoom; district {name, at}; roads [{name, kind: expressway | main | side,
// points}]; rivers [{name, widthMetres, points}]; greens [{kind: park |
// plaza, name, points}]; places [{kind: station | community, name, at}].
struct Scene
{
    enum class RoadKind { Expressway, Main, Side };
    struct Road
    {
        QString name;
        RoadKind kind = RoadKind::Side;
        QPolygonF points;
        QRectF bounds;
    };
    struct River
    {
        QString name;
        double width = 0; // world units
        QPolygonF points;
        QRectF bounds;
    };
    enum class GreenKind { Park, Plaza };
    struct Green
    {
        QString name;
        GreenKind kind = GreenKind::Park;
        QPolygonF outline;
    };
    enum class PlaceKind { Station, Community };
    struct Place
    {
        QString name;
        PlaceKind kind = PlaceKind::Station;
        QPointF at;
    };

    // Tiles are painted where they meet the area, at minZoom to maxZoom;
    // buildings stand inside the built-up box.
    QRectF area;
    QRectF builtUp;
    int minZoom = 0;
    int maxZoom = 0;
    QString districtName;
    QPointF districtAt;
    QList<Road> roads;
    QList<River> rivers;
    QList<Green> greens;
    QList<Place> places;
    // World units per metre on the ground at the area's latitude.
    double worldPerMetre = 0;

    // The scene of a scene file; nothing, with a message, when it is not one.
    static std::optional<Scene> fromJson(const QByteArray &json, QString *error);
    // A GCJ-02 position as world coordinates on WGS-84 tiles.
    static QPointF toWorld(double latitude, double longitude);
};

// Whether two boxes meet, edges included (a straight street's box has no
// height or no width, which QRectF::intersects counts as meeting nothing).
[[nodiscard]] inline bool meets(const QRectF &a, const QRectF &b)
{
    return a.left() <= b.right() && b.left() <= a.right() && a.top() <= b.bottom() && b.top() <= a.bottom();
}
