/*
 * Registers RankingDataController through lazyPutPage, so it is built on first use.
 */
#include "ranking_data_binding.h"

#include "app/modules/ranking_data/controllers/ranking_data_controller.h"
#include "app/modules/shared/page_binding.h"

void RankingDataBinding::dependencies(Container &container)
{
    lazyPutPage<RankingDataController>(container);
}
