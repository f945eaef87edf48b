/*
 * Instantiates the shared record code for RankingModel and OnTimeRate.
 */
#include "app/data/models/ranking_model.h"

STATION_RECORD_INSTANTIATE(RankingModel);
STATION_RECORD_INSTANTIATE(OnTimeRate);
