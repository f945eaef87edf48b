#pragma once

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The value records of the map layer. Pages build them in C++; from QML a
// list of plain objects with the same property names works too (fromVariant).

// A point on the earth in degrees, in the app's datum: GCJ-02, as the server,
// the navigation links and the phone's map SDK give it (map_datum.h). The map
// draws it on tiles of another datum shifted, and reports in GCJ-02.
struct LatLng
{
    Q_GADGET
    QML_VALUE_TYPE(latLng)
    Q_PROPERTY(double latitude MEMBER latitude)
    Q_PROPERTY(double longitude MEMBER longitude)

public:
    double latitude = 0;
    double longitude = 0;

    // From a LatLng or an object with "latitude" and "longitude"; absent otherwise.
    [[nodiscard]] static std::optional<LatLng> fromVariant(const QVariant &value);

    friend bool operator==(const LatLng &, const LatLng &) = default;
};

// Where the camera looks: the target at the centre of the view, the zoom
// (Web Mercator levels: 256 points span the world at zoom 0), the bearing in
// degrees clockwise from north at the top of the view, and the tilt in degrees
// from straight down. The tilt is kept and reported; the map is drawn flat.
struct CameraPosition
{
    Q_GADGET
    QML_VALUE_TYPE(cameraPosition)
    Q_PROPERTY(LatLng target MEMBER target)
    Q_PROPERTY(double zoom MEMBER zoom)
    Q_PROPERTY(double bearing MEMBER bearing)
    Q_PROPERTY(double tilt MEMBER tilt)

public:
    LatLng target;
    double zoom = 0;
    double bearing = 0;
    double tilt = 0;

    friend bool operator==(const CameraPosition &, const CameraPosition &) = default;
};

// One position of the phone: in WGS-84 as its PositionSource reports it (the
// satellites' datum), in the app's as the own-location layer reports it.
struct MapLocation
{
    Q_GADGET
    QML_VALUE_TYPE(mapLocation)
    Q_PROPERTY(LatLng position MEMBER position)
    Q_PROPERTY(double latitude READ latitude)
    Q_PROPERTY(double longitude READ longitude)
    Q_PROPERTY(QVariant accuracy READ accuracyVariant)
    Q_PROPERTY(QDateTime time MEMBER time)

public:
    LatLng position;
    // Radius in metres, when the source knows it.
    std::optional<double> accuracy;
    QDateTime time;

    [[nodiscard]] double latitude() const { return position.latitude; }
    [[nodiscard]] double longitude() const { return position.longitude; }
    [[nodiscard]] QVariant accuracyVariant() const { return accuracy ? QVariant(*accuracy) : QVariant(); }

    friend bool operator==(const MapLocation &, const MapLocation &) = default;
};

// A picture placed on a point of the map. The icon is PNG (or any Qt image
// format) bytes when iconPng is set, else the image file at iconPath (a file
// path, ":/…" or "qrc:/…"); with neither, a plain pin. Icons are drawn one
// image pixel per device pixel, so a picture made at the device pixel ratio
// shows at its size in points. The anchor is the point of the icon that sits
// on the position, as fractions of its width and height from its top left; the
// icon turns by `rotation` degrees clockwise about it. A tap reports the id and,
// when the marker has a title and its window is enabled, shows the title in a
// window above the icon. A draggable marker is moved by holding it, then dragging.
struct MapMarker
{
    Q_GADGET
    QML_VALUE_TYPE(mapMarker)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(LatLng position MEMBER position)
    Q_PROPERTY(QString iconPath MEMBER iconPath)
    Q_PROPERTY(QByteArray iconPng MEMBER iconPng)
    Q_PROPERTY(double anchorX MEMBER anchorX)
    Q_PROPERTY(double anchorY MEMBER anchorY)
    Q_PROPERTY(double rotation MEMBER rotation)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(bool infoWindowEnabled MEMBER infoWindowEnabled)
    Q_PROPERTY(bool draggable MEMBER draggable)

public:
    QString id;
    LatLng position;
    QString iconPath;
    QByteArray iconPng;
    double anchorX = 0.5;
    double anchorY = 1.0;
    double rotation = 0;
    // No window when empty.
    QString title;
    bool infoWindowEnabled = true;
    bool draggable = false;

    // From a MapMarker or an object with the property names above, where
    // "position" may also be given as "latitude" and "longitude".
    [[nodiscard]] static std::optional<MapMarker> fromVariant(const QVariant &value);
    // A QList<MapMarker>, or a list of anything fromVariant reads.
    [[nodiscard]] static QList<MapMarker> listFromVariant(const QVariant &value);

    friend bool operator==(const MapMarker &, const MapMarker &) = default;
};

// A line through points in order, `width` points wide. Geodesic lines follow
// the great circle between their points; the others are straight on the map.
// A line with a texture repeats the picture along it (scaled so that its width
// spans the line's, its top pointing from the first point to the last) and
// ignores the colour; a dotted line is a row of round dots in the colour. A
// line of fewer than two points draws nothing.
struct MapPolyline
{
    Q_GADGET
    QML_VALUE_TYPE(mapPolyline)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QList<LatLng> points MEMBER points)
    Q_PROPERTY(double width MEMBER width)
    Q_PROPERTY(QColor color MEMBER color)
    Q_PROPERTY(bool geodesic MEMBER geodesic)
    Q_PROPERTY(QString texturePath MEMBER texturePath)
    Q_PROPERTY(bool dotted MEMBER dotted)

public:
    QString id;
    QList<LatLng> points;
    double width = 10;
    QColor color = QColor::fromRgba(0xFF3A7AFEu);
    bool geodesic = false;
    // A file path, ":/…" or "qrc:/…"; empty for none.
    QString texturePath;
    bool dotted = false;

    [[nodiscard]] static std::optional<MapPolyline> fromVariant(const QVariant &value);
    // A QList<MapPolyline>, a map from ids to lines (the ids are taken from
    // the keys where the lines have none), or a list of what fromVariant reads.
    [[nodiscard]] static QList<MapPolyline> listFromVariant(const QVariant &value);

    friend bool operator==(const MapPolyline &, const MapPolyline &) = default;
};
