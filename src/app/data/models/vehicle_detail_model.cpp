/*
 * Expands the record macro for Cabinet and VehicleDetailModel, matching the header's extern lines.
 */
#include "app/data/models/vehicle_detail_model.h"

STATION_RECORD_INSTANTIATE(Cabinet);
STATION_RECORD_INSTANTIATE(VehicleDetailModel);
