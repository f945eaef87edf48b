/*
 * Supplies map positions from the platform's location service or, for development, from an NMEA
 * track replayed once or in a loop, or from one fixed point read from the environment. A Factory
 * builds the underlying QGeoPositionInfoSource. PositionSource counts its users: the first start()
 * creates and starts the source, and the last stop() tears it down. Fixes pass through take(),
 * which rounds the coordinates and keeps the latest one so later users receive it at once; errors
 * go through lose(). LoopedTrack builds a fresh replay for each lap and shifts timestamps by the
 * laps already done.
 */
#include "platform/map/position_source.h"

#include <QBuffer>
#include <QFile>
#include <QGeoPositionInfoSource>
#include <QLoggingCategory>
#include <QNmeaPositionInfoSource>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcPosition, "station.position")

QPointer<PositionSource> s_default;

// Builds a simulation-mode NMEA source over the track; parenting the device to the source ties the
// device's lifetime to it.
QGeoPositionInfoSource *replaying(QIODevice *track, QObject *parent)
{
    auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
    track->setParent(source);
    // Opened by the source; one that cannot be read reports AccessError, as a denied permission does.
    source->setDevice(track);
    return source;
}

// Qt's own reading of one sentence, to find where a track ends.
class SentenceReader : public QNmeaPositionInfoSource
{
public:
    // The mode only satisfies the base constructor: this reader is given no device and is used
    // just for parsePosInfoFromNmeaData.
    SentenceReader() : QNmeaPositionInfoSource(RealTimeMode) {}

    // When the sentence's fix was taken, if it is a fix with a date and a time.
    std::optional<QDateTime> fixTime(const QByteArray &sentence)
    {
        QGeoPositionInfo info;
        bool hasFix = false;
        // A line that fails to parse, has no fix, or lacks a valid date and time gives nullopt, so
        // it never counts toward the track's end or step.
        if (!parsePosInfoFromNmeaData(sentence.constData(), int(sentence.size()), &info, &hasFix) ||
            !hasFix || !info.timestamp().isValid())
            return std::nullopt;
        return info.timestamp();
    }
};

// Replays an NMEA file over and over. Each lap is a fresh replay of Qt's over
// the same sentences (which stops at their end); the next one starts one step
// after the lap's last fix, the step between the track's last two fixes.
class LoopedTrack : public QGeoPositionInfoSource
{
public:
    LoopedTrack(QString path, QObject *parent) : QGeoPositionInfoSource(parent), m_path(std::move(path))
    {
        // Armed once per lap, from take() when the lap's last fix arrives.
        m_nextLap.setSingleShot(true);
        QObject::connect(&m_nextLap, &QTimer::timeout, this, [this] {
            ++m_laps;
            startLap();
        });
    }

    QGeoPositionInfo lastKnownPosition(bool /*satellitesOnly*/) const override { return m_last; }
    PositioningMethods supportedPositioningMethods() const override { return SatellitePositioningMethods; }
    int minimumUpdateInterval() const override { return 0; }
    Error error() const override { return m_error; }

    void startUpdates() override
    {
        if (m_running)
            return;
        m_running = true;
        // The file is read only once. When reading fails, fail() has already reported it, no lap
        // starts, and m_running stays true until stopUpdates().
        if (m_track.isNull() && !readTrack())
            return;
        startLap();
    }

    void stopUpdates() override
    {
        m_running = false;
        m_nextLap.stop();
        dropLap();
    }

    void requestUpdate(int timeout) override
    {
        if (m_lap)
            m_lap->requestUpdate(timeout);
    }

private:
    bool readTrack()
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(lcPosition).noquote() << "cannot open the track" << m_path << ":" << file.errorString();
            fail(AccessError);
            return false;
        }
        m_track = file.readAll();
        SentenceReader reader;
        QList<QDateTime> times;
        for (const QByteArray &line : m_track.split('\n')) {
            // Trimming strips the line ending, so it is put back before the sentence is parsed.
            if (const std::optional<QDateTime> time = reader.fixTime(line.trimmed() + "\r\n"))
                times.append(*time);
        }
        // Example: fixes at 10:00:00, 10:00:01 and 10:00:03 give an end of 10:00:03, a step of
        // 2000 ms and a lap of 5000 ms, so lap one reads 10:00:05, 10:00:06 and 10:00:08.
        std::sort(times.begin(), times.end());
        times.erase(std::unique(times.begin(), times.end()), times.end());
        // m_end stays invalid here, so take() never arms another lap.
        if (times.isEmpty())
            return true; // nothing to replay: Qt's replay says so
        m_end = times.last();
        // A track with a single fix falls back to a one-second step.
        const qint64 step = times.size() > 1 ? times.at(times.size() - 2).msecsTo(m_end) : 1000;
        m_stepMs = int(step);
        m_lapMs = times.first().msecsTo(m_end) + step;
        return true;
    }

    void startLap()
    {
        dropLap();
        // Each lap reparses the whole kept buffer in a new source owned by this object.
        m_lap = PositionSource::replayTrack(m_track)(this);
        QObject::connect(m_lap, &QGeoPositionInfoSource::positionUpdated, this,
                         [this](const QGeoPositionInfo &info) { take(info); });
        QObject::connect(m_lap, &QGeoPositionInfoSource::errorOccurred, this, &LoopedTrack::fail);
        m_lap->startUpdates();
    }

    void dropLap()
    {
        if (!m_lap)
            return;
        // Disconnecting first keeps a late report from the old lap from reaching take() after a
        // new lap has begun.
        m_lap->disconnect(this);
        m_lap->stopUpdates();
        // It may be reporting right now.
        m_lap->deleteLater();
        m_lap = nullptr;
    }

    void take(QGeoPositionInfo info)
    {
        // The end test uses the track's own timestamp, before the lap offset is added.
        const bool last = m_end.isValid() && info.timestamp() >= m_end;
        info.setTimestamp(info.timestamp().addMSecs(m_laps * m_lapMs));
        m_last = info;
        Q_EMIT positionUpdated(info);
        // Waiting one step makes the gap across the lap boundary match the gap at the track's end;
        // after stopUpdates() nothing is armed.
        if (last && m_running)
            m_nextLap.start(m_stepMs);
    }

    void fail(Error error)
    {
        m_error = error;
        Q_EMIT errorOccurred(error);
    }

    QString m_path;
    QByteArray m_track;
    QDateTime m_end;
    int m_stepMs = 0;
    qint64 m_lapMs = 0;
    qint64 m_laps = 0;
    bool m_running = false;
    QGeoPositionInfoSource *m_lap = nullptr;
    QTimer m_nextLap;
    QGeoPositionInfo m_last;
    Error m_error = NoError;
};

// "ddmm.mmmmmm" (or "dddmm.mmmmmm") and the hemisphere, as NMEA writes an angle.
QString nmeaAngle(double degrees, int degreeDigits, QChar positive, QChar negative)
{
    // Works on the magnitude; the sign only chooses the hemisphere letter at the end.
    const double magnitude = std::abs(degrees);
    int whole = int(magnitude);
    // Rounding to six decimals can reach 60 (59.9999999 becomes 60.000000), which carries into the
    // degrees so the output never shows 60 minutes.
    double minutes = std::round((magnitude - whole) * 60 * 1e6) / 1e6;
    if (minutes >= 60) {
        ++whole;
        minutes -= 60;
    }
    // Example: -33.5 with two degree digits gives "3330.000000,S"; the minutes field is nine
    // characters, zero-padded.
    return u"%1%2,%3"_s.arg(whole, degreeDigits, 10, QChar(u'0'))
        .arg(minutes, 9, 'f', 6, QChar(u'0'))
        .arg(degrees < 0 ? negative : positive);
}

// NMEA gives minutes: their conversion to degrees leaves binary noise in the
// last digits (116.47093000000001). A tenth of a millimetre keeps every digit
// a receiver measures and gives the decimal the sentence meant.
double cleaned(double degrees)
{
    // Rounds to nine decimal places of a degree.
    return std::round(degrees * 1e9) / 1e9;
}

} // namespace

PositionSource::PositionSource(Factory factory, QObject *parent)
    : QObject(parent), m_factory(std::move(factory))
{}

PositionSource::~PositionSource() = default;

PositionSource::Factory PositionSource::platform()
{
    return [](QObject *parent) { return QGeoPositionInfoSource::createDefaultSource(parent); };
}

PositionSource::Factory PositionSource::replayFile(const QString &path)
{
    // Every call opens a new QFile, so each run replays from the file's start.
    return [path](QObject *parent) { return replaying(new QFile(path), parent); };
}

PositionSource::Factory PositionSource::loopFile(const QString &path)
{
    return [path](QObject *parent) { return new LoopedTrack(path, parent); };
}

PositionSource::Factory PositionSource::replayTrack(const QByteArray &nmea)
{
    return [nmea](QObject *parent) {
        auto *buffer = new QBuffer;
        buffer->setData(nmea);
        return replaying(buffer, parent);
    };
}

QByteArray PositionSource::nmeaFix(const LatLng &position, const QDateTime &time)
{
    const QDateTime utc = time.toUTC();
    // An RMC sentence with status A, zero speed and course, no magnetic variation and mode A; the
    // time carries ".00" hundredths.
    const QString body = u"GPRMC,%1.00,A,%2,%3,0.0,0.0,%4,,,A"_s.arg(
        utc.toString(u"hhmmss"_s), nmeaAngle(position.latitude, 2, u'N', u'S'),
        nmeaAngle(position.longitude, 3, u'E', u'W'), utc.toString(u"ddMMyy"_s));
    const QByteArray sentence = body.toLatin1();
    // The checksum is the XOR of every character between '$' and '*', written as two uppercase hex
    // digits.
    char checksum = 0;
    for (const char c : sentence)
        checksum ^= c;
    return '$' + sentence + '*' + QByteArray::number(uchar(checksum), 16).rightJustified(2, '0').toUpper() +
           "\r\n";
}

std::optional<LatLng> PositionSource::positionFromEnvironment()
{
    const QStringList parts = qEnvironmentVariable("STATION_DESKTOP_POSITION").split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    bool latOk = false;
    bool lngOk = false;
    const double lat = parts.at(0).trimmed().toDouble(&latOk);
    const double lng = parts.at(1).trimmed().toDouble(&lngOk);
    // Anything other than exactly two numbers within the latitude and longitude ranges is
    // rejected.
    if (!latOk || !lngOk || lat < -90 || lat > 90 || lng < -180 || lng > 180)
        return std::nullopt;
    return LatLng{lat, lng};
}

PositionSource::Factory PositionSource::fromEnvironment(bool development)
{
    if (!development)
        return platform();
    // A track takes precedence over a fixed point; an unset position falls back to the platform
    // service.
    const QString track = qEnvironmentVariable("STATION_DESKTOP_TRACK");
    if (!track.isEmpty())
        return loopFile(track);
    if (qEnvironmentVariableIsEmpty("STATION_DESKTOP_POSITION"))
        return platform();
    const std::optional<LatLng> point = positionFromEnvironment();
    if (!point) {
        qCWarning(lcPosition) << "STATION_DESKTOP_POSITION is not <lat>,<lng>: no position";
        // An empty factory leaves start() logging "no location service" and running without a
        // source.
        return {};
    }
    // Stamped when each run starts, as a fresh fix would be.
    return [at = *point](QObject *parent) {
        return replayTrack(nmeaFix(at, QDateTime::currentDateTimeUtc()))(parent);
    };
}

void PositionSource::start()
{
    // Only the first user creates a source. Later users get the last fix on the next event-loop
    // turn, as a real report would arrive; the run check drops it if a stop ended this run first.
    if (m_users++ > 0) {
        if (m_last) {
            QTimer::singleShot(0, this, [this, run = m_run] {
                if (run == m_run && m_last)
                    Q_EMIT positionUpdated(*m_last);
            });
        }
        return;
    }
    m_source = m_factory ? m_factory(this) : nullptr;
    if (!m_source) {
        qCInfo(lcPosition) << "no location service";
        return;
    }
    connect(m_source, &QGeoPositionInfoSource::positionUpdated, this, &PositionSource::take);
    connect(m_source, &QGeoPositionInfoSource::errorOccurred, this,
            [this](QGeoPositionInfoSource::Error error) { lose(error); });
    // Some sources report their first fix from inside startUpdates().
    QTimer::singleShot(0, this, [this, run = m_run] {
        if (run == m_run && m_source)
            m_source->startUpdates();
    });
}

void PositionSource::stop()
{
    // Extra stops are ignored; only the last user's stop tears the source down.
    if (m_users == 0 || --m_users > 0)
        return;
    // Bumping the run invalidates every deferred start or replay still queued by start().
    ++m_run;
    m_last.reset();
    if (!m_source)
        return;
    m_source->disconnect(this);
    m_source->stopUpdates();
    // It may be reporting right now.
    m_source->deleteLater();
    m_source = nullptr;
}

void PositionSource::take(const QGeoPositionInfo &info)
{
    // Invalid fixes are dropped and leave the last fix as it was.
    if (!info.isValid() || !info.coordinate().isValid())
        return;
    MapLocation location{{cleaned(info.coordinate().latitude()), cleaned(info.coordinate().longitude())},
                         std::nullopt,
                         info.timestamp()};
    // Accuracy is kept only when present, finite and non-negative; otherwise it stays empty.
    if (info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)) {
        const double accuracy = info.attribute(QGeoPositionInfo::HorizontalAccuracy);
        if (std::isfinite(accuracy) && accuracy >= 0)
            location.accuracy = accuracy;
    }
    m_last = location;
    Q_EMIT positionUpdated(location);
}

void PositionSource::lose(int error)
{
    if (error == QGeoPositionInfoSource::NoError)
        return;
    qCInfo(lcPosition) << "no position:" << QGeoPositionInfoSource::Error(error);
    m_last.reset();
    Q_EMIT positionLost();
}

void PositionSource::setDefault(PositionSource *source)
{
    // A QPointer clears itself when the source is destroyed, so defaultSource() then returns null.
    s_default = source;
}

PositionSource *PositionSource::defaultSource()
{
    return s_default.data();
}
