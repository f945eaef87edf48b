/*
 * Parses a fixed latitude and longitude from the environment and reports it from the event loop
 * after each start; also keeps a process-wide default source.
 */
#include "platform/map/fixed_position_source.h"

#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {
// A QPointer, so the default reads as null once its source is destroyed.
QPointer<PositionSource> s_default;
}

FixedPositionSource::FixedPositionSource(std::optional<LatLng> position, QObject *parent)
    : PositionSource(parent), m_position(position)
{}

std::optional<LatLng> FixedPositionSource::fromEnvironment()
{
    // " 39.9, 116.4 " gives (39.9, 116.4); a single value, three values, text that is not a
    // number, or a value outside ±90 or ±180 gives none.
    const QStringList parts = qEnvironmentVariable("STATION_DESKTOP_POSITION").split(u',');
    if (parts.size() != 2)
        return std::nullopt;
    bool latOk = false;
    bool lngOk = false;
    const double lat = parts.at(0).trimmed().toDouble(&latOk);
    const double lng = parts.at(1).trimmed().toDouble(&lngOk);
    if (!latOk || !lngOk || lat < -90 || lat > 90 || lng < -180 || lng > 180)
        return std::nullopt;
    return LatLng{lat, lng};
}

void FixedPositionSource::start()
{
    m_active = true;
    if (!m_position)
        return;
    // Reported from the event loop, as a location service answers.
    QTimer::singleShot(0, this, [this] {
        // Checked again when the report runs: a stop() before the event loop gets here cancels it.
        if (m_active && m_position)
            Q_EMIT positionUpdated(MapLocation{*m_position, 10.0, QDateTime::currentDateTimeUtc()});
    });
}

void FixedPositionSource::setDefault(PositionSource *source)
{
    s_default = source;
}

PositionSource *FixedPositionSource::defaultSource()
{
    return s_default.data();
}
