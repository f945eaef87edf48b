/*
 * Instantiates the shared record code for MissionPlan.
 */
#include "app/data/models/mission_plan.h"

STATION_RECORD_INSTANTIATE(MissionPlan);
