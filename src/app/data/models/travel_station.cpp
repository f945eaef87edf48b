/*
 * Expands the record macro for TravelStation, the counterpart of the header's extern line.
 */
#include "app/data/models/travel_station.h"

STATION_RECORD_INSTANTIATE(TravelStation);
