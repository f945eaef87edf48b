/*
 * Builds display rows from travel stations, turning absent values into empty text and flagging the
 * absence.
 */
#include "travel_stop_row.h"

TravelStopRow TravelStopRow::of(const TravelStation &station)
{
    // A missing isFinish counts as not finished.
    return {station.name.value_or(QString()), station.name.has_value(), station.isFinish.value_or(false),
            station.cnt ? QString::number(*station.cnt) : QString(), station.cnt.has_value()};
}

QList<TravelStopRow> TravelStopRow::listOf(const QList<TravelStation> &stations)
{
    QList<TravelStopRow> rows;
    rows.reserve(stations.size());
    for (const TravelStation &station : stations)
        rows.append(of(station));
    return rows;
}
