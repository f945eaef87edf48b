#include "platform/map/map_datum.h"
#include "platform/map/position_source.h"
#include "support/message_log.h"
#include "support/nmea_tracks.h"
#include "support/test_base.h"

#include <QBuffer>
#include <QGeoCoordinate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstPositionSource : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void readsTheEnvironment_data();
    void readsTheEnvironment();
    void productionIgnoresTheEnvironment_data();
    void productionIgnoresTheEnvironment();
    void replaysATrackFromEachStart();
    void desktopTrackLoops();
    void sharedByItsUsers();
    void onePointTrack_data();
    void onePointTrack();
    void accuracyFromTheFix();
    void noPosition_data();
    void noPosition();
    void platformServiceStartsAndStops();
    void standinRideRoundsTheStationOnItsStreet();
};

namespace {
LatLng positionOf(const QSignalSpy &spy, qsizetype i)
{
    return spy.at(i).at(0).value<MapLocation>().position;
}
} // namespace

void TstPositionSource::cleanup()
{
    qunsetenv("STATION_DESKTOP_POSITION");
    qunsetenv("STATION_DESKTOP_TRACK");
}

void TstPositionSource::readsTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("position");
    QTest::addColumn<QByteArray>("track");
    QTest::addColumn<bool>("validPoint");
    QTest::addColumn<bool>("hasSource");
    QTest::newRow("station") << "39.99641,116.47093"_ba << QByteArray() << true << true;
    QTest::newRow("blanks") << " 39.9 , 116.4 "_ba << QByteArray() << true << true;
    QTest::newRow("one number") << "39.9"_ba << QByteArray() << false << false;
    QTest::newRow("latitude out of range") << "91,116"_ba << QByteArray() << false << false;
    QTest::newRow("not numbers") << "a,b"_ba << QByteArray() << false << false;
    // Neither set: the platform's own service.
    QTest::newRow("unset") << QByteArray() << QByteArray() << false << true;
    QTest::newRow("a track, whatever the point says") << "a,b"_ba
                                                      << "walk.nmea"_ba << false << true;
}

void TstPositionSource::readsTheEnvironment()
{
    QFETCH(QByteArray, position);
    QFETCH(QByteArray, track);
    QFETCH(bool, validPoint);
    QFETCH(bool, hasSource);
    if (!position.isNull())
        qputenv("STATION_DESKTOP_POSITION", position);
    if (!track.isNull())
        qputenv("STATION_DESKTOP_TRACK", track);
    if (!hasSource)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"STATION_DESKTOP_POSITION"_s));
    QCOMPARE(PositionSource::positionFromEnvironment().has_value(), validPoint);
    QCOMPARE(bool(PositionSource::fromEnvironment(true)), hasSource);
}

void TstPositionSource::productionIgnoresTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<bool>("development");
    const QByteArray walk = NmeaTracks::path(u"walk"_s).toLocal8Bit();
    QTest::newRow("development: the track") << "STATION_DESKTOP_TRACK"_ba << walk << true;
    QTest::newRow("development: the point") << "STATION_DESKTOP_POSITION"_ba
                                            << "39.99641,116.47093"_ba << true;
    QTest::newRow("production: not the track") << "STATION_DESKTOP_TRACK"_ba << walk << false;
    QTest::newRow("production: not the point") << "STATION_DESKTOP_POSITION"_ba
                                               << "39.99641,116.47093"_ba << false;
}

// The phone's position goes to the server's check before a vehicle is driven:
// only a development build takes it from the environment. A production build
// asks the platform's service, which the tests' Qt does not offer.
void TstPositionSource::productionIgnoresTheEnvironment()
{
    QFETCH(QByteArray, variable);
    QFETCH(QByteArray, value);
    QFETCH(bool, development);
    qputenv(variable.constData(), value);
    PositionSource source(PositionSource::fromEnvironment(development));
    QSignalSpy fixes(&source, &PositionSource::positionUpdated);
    MessageLog log("station.position");
    source.start();
    if (development) {
        QTRY_VERIFY(!fixes.isEmpty());
        QVERIFY(std::abs(positionOf(fixes, 0).latitude - 39.9963) < 0.0002);
    } else {
        // Nothing can ever come: the run has no source.
        QCOMPARE(log.lines(), QStringList({u"no location service"_s}));
    }
}

void TstPositionSource::replaysATrackFromEachStart()
{
    PositionSource source(PositionSource::replayFile(NmeaTracks::path(u"walk"_s)));
    QSignalSpy fixes(&source, &PositionSource::positionUpdated);
    QVERIFY(!source.isActive());
    source.start();
    QVERIFY(source.isActive());
    QVERIFY(fixes.isEmpty()); // from the event loop, never from inside start()
    QTRY_COMPARE(fixes.size(), 3);
    QCOMPARE(positionOf(fixes, 0), (LatLng{39.99621, 116.47073}));
    // The decimal the sentence meant, not 116.47093000000001.
    QCOMPARE(positionOf(fixes, 2), (LatLng{39.99641, 116.47093}));
    const MapLocation last = fixes.at(2).at(0).value<MapLocation>();
    QVERIFY(!last.accuracy); // $GPRMC says nothing of it
    QCOMPARE(last.time, QDateTime(QDate(2024, 1, 1), QTime(8, 0, 0, 100), Qt::UTC));

    source.stop();
    QVERIFY(!source.isActive());
    fixes.clear();
    source.start();
    QTRY_COMPARE(fixes.size(), 3);
    QCOMPARE(positionOf(fixes, 0), (LatLng{39.99621, 116.47073}));

    // Stopped before its first fix: nothing more.
    source.stop();
    source.start();
    source.stop();
    fixes.clear();
    QTest::qWait(150); // a time under test: no fix within it
    QVERIFY(fixes.isEmpty());
}

void TstPositionSource::desktopTrackLoops()
{
    // A desktop replays its track over and over, one step of the track after
    // its last fix, and the time goes on from lap to lap.
    qputenv("STATION_DESKTOP_TRACK", NmeaTracks::path(u"walk"_s).toLocal8Bit());
    PositionSource source(PositionSource::fromEnvironment(true));
    QSignalSpy fixes(&source, &PositionSource::positionUpdated);
    source.start();
    QTRY_VERIFY(fixes.size() >= 7);
    const QList<LatLng> walk{{39.99621, 116.47073}, {39.99631, 116.47083}, {39.99641, 116.47093}};
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    for (qsizetype i = 0; i < 7; ++i) {
        const MapLocation fix = fixes.at(i).at(0).value<MapLocation>();
        QCOMPARE(fix.position, walk.at(i % 3));
        QCOMPARE(fix.time, start.addMSecs(50 * i));
    }

    source.stop();
    fixes.clear();
    QTest::qWait(200); // a time under test: no fix within it
    QVERIFY(fixes.isEmpty());

    // A track that cannot be read is no position, as one played once.
    qputenv("STATION_DESKTOP_TRACK", NmeaTracks::path(u"missing"_s).toLocal8Bit());
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot open"_s));
    PositionSource missing(PositionSource::fromEnvironment(true));
    QSignalSpy losses(&missing, &PositionSource::positionLost);
    missing.start();
    QVERIFY(losses.wait(2000));
}

void TstPositionSource::sharedByItsUsers()
{
    PositionSource source(PositionSource::replayFile(NmeaTracks::path(u"walk"_s)));
    QSignalSpy fixes(&source, &PositionSource::positionUpdated);
    source.start();
    QTRY_COMPARE(fixes.size(), 3);

    // A second user gets the latest fix at once, and its stop leaves the first one's run.
    source.start();
    QVERIFY(fixes.wait(1000));
    QCOMPARE(positionOf(fixes, 3), (LatLng{39.99641, 116.47093}));
    source.stop();
    QVERIFY(source.isActive());
    source.stop();
    QVERIFY(!source.isActive());
    source.stop(); // one stop too many changes nothing
    QVERIFY(!source.isActive());
    source.start();
    QVERIFY(source.isActive());
}

void TstPositionSource::onePointTrack_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::newRow("station") << 39.99641 << 116.47093;
    QTest::newRow("map centre") << 39.909187 << 116.397451;
    QTest::newRow("south and west") << -33.8688 << -151.2093;
    QTest::newRow("minutes round up to a degree") << 39.9999999999 << 116.0;
}

void TstPositionSource::onePointTrack()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    qputenv("STATION_DESKTOP_POSITION",
            u"%1,%2"_s.arg(latitude, 0, 'g', 12).arg(longitude, 0, 'g', 12).toLatin1());
    PositionSource source(PositionSource::fromEnvironment(true));
    QSignalSpy fixes(&source, &PositionSource::positionUpdated);
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
    source.start();
    QTRY_COMPARE(fixes.size(), 1);
    const MapLocation fix = fixes.first().at(0).value<MapLocation>();
    // Six decimals of a minute: within a few millimetres.
    QVERIFY2(std::abs(fix.latitude() - latitude) < 1e-7 && std::abs(fix.longitude() - longitude) < 1e-7,
             qPrintable(u"%1,%2"_s.arg(fix.latitude(), 0, 'g', 12).arg(fix.longitude(), 0, 'g', 12)));
    QVERIFY(fix.time >= before && fix.time <= QDateTime::currentDateTimeUtc().addSecs(1));
    if (QTest::currentDataTag() == "station"_ba)
        QCOMPARE(fix.position, (LatLng{39.99641, 116.47093}));
}

void TstPositionSource::accuracyFromTheFix()
{
    PositionSource source(NmeaTracks::replay(u"accuracy"_s, 0, 5));
    QSignalSpy fixes(&source, &PositionSource::positionUpdated);
    source.start();
    QTRY_COMPARE(fixes.size(), 2);
    QCOMPARE(fixes.at(0).at(0).value<MapLocation>().accuracy, 30.0);
    QCOMPARE(fixes.at(1).at(0).value<MapLocation>().accuracy, 20.0);
}

void TstPositionSource::noPosition_data()
{
    QTest::addColumn<QString>("track");
    QTest::addColumn<int>("updateIntervalMs");
    QTest::addColumn<int>("fixesFirst");
    QTest::addColumn<bool>("lost");
    // CoreLocation reports a denied permission as AccessError, as Qt's NMEA
    // source does for a track it cannot read.
    QTest::newRow("denied (a track that cannot be read)") << u"missing"_s << 0 << 0 << true;
    QTest::newRow("fixes stop coming") << u"walk"_s << 100 << 1 << true;
    QTest::newRow("empty track") << u"empty"_s << 0 << 0 << false;
}

void TstPositionSource::noPosition()
{
    QFETCH(QString, track);
    QFETCH(int, updateIntervalMs);
    QFETCH(int, fixesFirst);
    QFETCH(bool, lost);
    if (track == u"missing"_s)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"cannot open"_s));
    PositionSource source(NmeaTracks::replay(track, updateIntervalMs));
    QSignalSpy fixes(&source, &PositionSource::positionUpdated);
    QSignalSpy losses(&source, &PositionSource::positionLost);
    source.start();
    if (lost)
        QVERIFY(losses.wait(2000));
    else
        QTest::qWait(300); // a time under test: no loss within it
    QCOMPARE(losses.size(), lost ? 1 : 0);
    QCOMPARE(fixes.size() >= 1, fixesFirst > 0);

    // A user that joins after the loss gets no stale fix.
    const qsizetype before = fixes.size();
    source.start();
    QTest::qWait(50); // a time under test: no fix within it
    QCOMPARE(fixes.size(), before);
}

void TstPositionSource::platformServiceStartsAndStops()
{
    // In test mode Qt offers no platform plugin (GeoClue is not "Testable"):
    // a phone without a location service. Nothing is reported, nothing breaks.
    PositionSource source(PositionSource::platform());
    QSignalSpy fixes(&source, &PositionSource::positionUpdated);
    source.start();
    QVERIFY(source.isActive());
    QTest::qWait(100); // a time under test: nothing is reported within it
    source.stop();
    QVERIFY(!source.isActive());
    QVERIFY(fixes.isEmpty());
}

void TstPositionSource::standinRideRoundsTheStationOnItsStreet()
{
    // Every sentence of the stand-in's ride is a fix (checksums and all), in
    // WGS-84 as a phone's satellites give it. Shifted to the app's datum it
    // runs from the station round the street that circles the square before
    // it, and back to the station.
    QFile file(QStringLiteral(STANDIN_DIR "/data/station_track.nmea"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray track = file.readAll();
    QBuffer device;
    QVERIFY(device.open(QIODevice::ReadWrite));
    QNmeaPositionInfoSource reader(QNmeaPositionInfoSource::RealTimeMode);
    reader.setDevice(&device);
    QList<QGeoCoordinate> fixes;
    connect(&reader, &QGeoPositionInfoSource::positionUpdated, this, [&fixes](const QGeoPositionInfo &info) {
        const LatLng gcj02 = Gcj02::fromWgs84({info.coordinate().latitude(), info.coordinate().longitude()});
        fixes.append(QGeoCoordinate(gcj02.latitude, gcj02.longitude));
    });
    reader.startUpdates();
    device.write(track);
    device.seek(0);
    QTRY_COMPARE(fixes.size(), track.count('\n'));

    QFile mapFile(QStringLiteral(STANDIN_DIR "/data/neighbourhood.json"));
    QVERIFY(mapFile.open(QIODevice::ReadOnly));
    const QJsonObject loop = QJsonDocument::fromJson(mapFile.readAll())[u"loops"_s][0].toObject();
    const QJsonArray centre = loop[u"centre"_s].toArray();
    const QGeoCoordinate square(centre.at(0).toDouble(), centre.at(1).toDouble());
    const double radius = loop[u"radiusMetres"_s].toDouble();
    QVERIFY(radius > 0);

    const QGeoCoordinate station(39.99641, 116.47093);
    QVERIFY2(fixes.first().distanceTo(station) < 0.5,
             qPrintable(QString::number(fixes.first().distanceTo(station))));
    QVERIFY(fixes.last().distanceTo(station) < 0.5);
    double worst = 0;
    for (const QGeoCoordinate &fix : std::as_const(fixes))
        worst = std::max(worst, std::abs(fix.distanceTo(square) - radius));
    QVERIFY2(worst < 1.5, qPrintable(QString::number(worst)));
}

STATION_TEST_MAIN(TstPositionSource)
#include "tst_position_source.moc"
