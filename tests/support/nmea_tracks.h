#pragma once

#include "platform/map/position_source.h"

#include <QFile>
#include <QNmeaPositionInfoSource>
#include <QString>

// The recorded tracks the tests replay (tests/data/position/), fixes 50 ms apart:
//   walk      three fixes towards the station, the last at 39.99641,116.47093;
//   accuracy  two fixes at the default map centre with HDOP 3.0 then 2.0;
//   empty     no sentence at all.
namespace NmeaTracks {

inline QString path(const QString &name)
{
    return QStringLiteral(DATA_DIR "/position/%1.nmea").arg(name);
}

// Qt's NMEA replay with an update interval and a range error: it reports
// accuracy (2 × HDOP × range error) and, once its fixes stop, UpdateTimeoutError,
// as a phone whose fixes stop coming does.
inline PositionSource::Factory replay(const QString &name, int updateIntervalMs, double rangeError = 0)
{
    return [file = path(name), updateIntervalMs, rangeError](QObject *parent) {
        auto *source = new QNmeaPositionInfoSource(QNmeaPositionInfoSource::SimulationMode, parent);
        source->setDevice(new QFile(file, source));
        source->setUpdateInterval(updateIntervalMs);
        if (rangeError > 0)
            source->setUserEquivalentRangeError(rangeError);
        return source;
    };
}

} // namespace NmeaTracks
