#pragma once

#include "platform/map/map_types.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QGeoPositionInfo;
class QGeoPositionInfoSource;

// Where the phone is, for the maps' own-location layer: a thin adapter over
// Qt Positioning (CoreLocation on a phone, GeoClue on Linux, a recorded NMEA
// track replayed at its pace on a desktop and in tests).
//
// Maps share one source: updates run from the first start() to the matching
// last stop(), and a map that joins a running source gets its latest fix.
// Each run builds a fresh platform source, so a track plays from its start
// again. Reports come from the event loop, never from inside start(). When
// the platform source reports an error (location permission denied, a track
// that cannot be read, location services off, no further fixes) the source
// reports positionLost(): there is no current position until the next fix.
class PositionSource : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the composition root")

public:
    // Builds the platform source of one run, owned by `parent`; null: no
    // location service (nothing is ever reported).
    using Factory = std::function<QGeoPositionInfoSource *(QObject *parent)>;

    explicit PositionSource(Factory factory, QObject *parent = nullptr);
    ~PositionSource() override;

    // The platform's location service.
    [[nodiscard]] static Factory platform();
    // An NMEA file ($GPRMC sentences, valid checksums) replayed at its recorded pace.
    [[nodiscard]] static Factory replayFile(const QString &path);
    // The same over and over: a step after its last fix (the step between its
    // last two) it plays again from its first, each lap stamped a lap's length
    // later than the one before, so that time runs on.
    [[nodiscard]] static Factory loopFile(const QString &path);
    // The same for NMEA sentences in memory.
    [[nodiscard]] static Factory replayTrack(const QByteArray &nmea);
    // One $GPRMC sentence: a fix at `position` taken at `time`.
    [[nodiscard]] static QByteArray nmeaFix(const LatLng &position, const QDateTime &time);
    // A development build's choice on a desktop: the track STATION_DESKTOP_TRACK
    // names, looped, else the one point of STATION_DESKTOP_POSITION
    // ("<lat>,<lng>") as a track of one fix, else the platform's service. A
    // position that does not read gives none. A production build takes the
    // platform's service whatever the environment says: the phone's position
    // goes to the server's check before a vehicle is driven.
    [[nodiscard]] static Factory fromEnvironment(bool development);
    // STATION_DESKTOP_POSITION, when it names a valid point.
    [[nodiscard]] static std::optional<LatLng> positionFromEnvironment();

    void start();
    void stop();
    [[nodiscard]] bool isActive() const { return m_users > 0; }

    // What a map without a source of its own follows (null: nothing).
    static void setDefault(PositionSource *source);
    [[nodiscard]] static PositionSource *defaultSource();

Q_SIGNALS:
    void positionUpdated(const MapLocation &location);
    void positionLost();

private:
    void take(const QGeoPositionInfo &info);
    void lose(int error);

    Factory m_factory;
    QGeoPositionInfoSource *m_source = nullptr;
    std::optional<MapLocation> m_last;
    int m_users = 0;
    // Counts runs, so that a deferred step of an ended run does nothing.
    quint64 m_run = 0;
};
