/*
 * Instantiates the shared record code for RecentLine.
 */
#include "app/data/models/recent_line.h"

STATION_RECORD_INSTANTIATE(RecentLine);
