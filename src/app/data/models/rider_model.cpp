/*
 * Compiles RiderModel's reading and QML view once for the library.
 */
#include "app/data/models/rider_model.h"

STATION_RECORD_INSTANTIATE(RiderModel);
