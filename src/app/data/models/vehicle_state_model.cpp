/*
 * Expands the record macro for the three banner types that the header declares extern.
 */
#include "app/data/models/vehicle_state_model.h"

STATION_RECORD_INSTANTIATE(TransferTask);
STATION_RECORD_INSTANTIATE(ExtraData);
STATION_RECORD_INSTANTIATE(VehicleStateModel);
