/*
 * Expands the record macro for the three person-detail types that the header declares extern.
 */
#include "app/data/models/user_detail.h"

STATION_RECORD_INSTANTIATE(InnerShop);
STATION_RECORD_INSTANTIATE(Station);
STATION_RECORD_INSTANTIATE(UserDetail);
