#include "travel_station_select_controller.h"

using namespace Qt::StringLiterals;

void TravelStationSelectController::onInit(const QVariantMap &arguments)
{
    const QVariant stations = arguments.value(u"allStations"_s);
    if (stations.metaType() == QMetaType::fromType<QList<TravelStation>>())
        m_allStations = stations.value<QList<TravelStation>>();
    else
        m_allStations = Records::listFrom<TravelStation>(QJsonValue::fromVariant(stations));
    Q_EMIT allStationsChanged();
}

void TravelStationSelectController::choose(int index)
{
    if (index >= 0 && index < m_allStations.size())
        close(QVariant::fromValue(m_allStations.at(index)));
}
