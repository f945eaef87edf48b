/*
 * Matches the header's STATION_RECORD_EXTERN line for AppInfoContent.
 */
#include "app/data/models/app_info_content.h"

STATION_RECORD_INSTANTIATE(AppInfoContent);
