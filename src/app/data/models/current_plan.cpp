/*
 * Instantiates the shared record code for CurrentTarget and CurrentPlan.
 */
#include "app/data/models/current_plan.h"

STATION_RECORD_INSTANTIATE(CurrentTarget);
STATION_RECORD_INSTANTIATE(CurrentPlan);
