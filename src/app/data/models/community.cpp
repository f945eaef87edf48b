/*
 * Matches each of the header's four STATION_RECORD_EXTERN lines here.
 */
#include "app/data/models/community.h"

STATION_RECORD_INSTANTIATE(Community);
STATION_RECORD_INSTANTIATE(Communities);
STATION_RECORD_INSTANTIATE(Butlers);
STATION_RECORD_INSTANTIATE(CommunityGroupListItem);
