#pragma once

#include "app/data/models/travel_station.h"

#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A stop of a travel plan as the vehicle manager's pages show it (the plan
// card, the editor's rows, the station picker), composed from its
// TravelStation by `of`. A stop without a name, or without a count, reads ""
// and says so in `named` or `counted`: each page words the gap its own way.
struct TravelStopRow
{
    Q_GADGET
    QML_VALUE_TYPE(travelStopRow)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(bool named MEMBER named)
    Q_PROPERTY(bool finished MEMBER finished)
    Q_PROPERTY(QString count MEMBER count)
    Q_PROPERTY(bool counted MEMBER counted)

public:
    QString name;
    bool named = false;
    bool finished = false;
    QString count;
    bool counted = false;

    [[nodiscard]] static TravelStopRow of(const TravelStation &station);
    [[nodiscard]] static QList<TravelStopRow> listOf(const QList<TravelStation> &stations);

    friend bool operator==(const TravelStopRow &, const TravelStopRow &) = default;
};
