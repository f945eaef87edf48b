/*
 * Reads the station list from the page arguments and closes the picker with the station at a
 * tapped index.
 */
#include "travel_station_select_controller.h"

#include "app/data/models/record_argument.h"

using namespace Qt::StringLiterals;

void TravelStationSelectController::onInit(const QVariantMap &arguments)
{
    m_allStations = recordListArgument<TravelStation>(arguments.value(u"allStations"_s));
    Q_EMIT allStationsChanged();
}

// A negative or too-large index is ignored, and the picker stays open.
void TravelStationSelectController::choose(int index)
{
    if (index >= 0 && index < m_allStations.size())
        close(QVariant::fromValue(m_allStations.at(index)));
}
