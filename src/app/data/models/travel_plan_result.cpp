/*
 * Compiles reading and QML conversion of the travel plan's three records once.
 */
#include "app/data/models/travel_plan_result.h"

STATION_RECORD_INSTANTIATE(Orders);
STATION_RECORD_INSTANTIATE(Stations);
STATION_RECORD_INSTANTIATE(TravelPlanResult);
