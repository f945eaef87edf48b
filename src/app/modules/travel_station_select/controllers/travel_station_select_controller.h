#pragma once

#include "app/data/models/travel_station.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/travel_stop_row.h"

// The station picker of the travel-plan editor: every station the vehicle
// may go to, also those already in the plan; a tap returns that station.
class TravelStationSelectController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<TravelStopRow> allStations READ allStationsView NOTIFY allStationsChanged)

public:
    using PageController::PageController;

    [[nodiscard]] const QList<TravelStation> &allStations() const { return m_allStations; }
    [[nodiscard]] QList<TravelStopRow> allStationsView() const
    {
        return TravelStopRow::listOf(m_allStations);
    }

    // Closes the picker with station `index` as its result.
    Q_INVOKABLE void choose(int index);

Q_SIGNALS:
    void allStationsChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    QList<TravelStation> m_allStations;
};
