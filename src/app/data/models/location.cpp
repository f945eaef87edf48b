#include "app/data/models/location.h"

STATION_RECORD_INSTANTIATE(Location);
