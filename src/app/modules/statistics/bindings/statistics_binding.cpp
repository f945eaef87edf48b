/*
 * Adds the statistics tab's controller to the given container through lazyPutPage.
 */
#include "statistics_binding.h"

#include "app/modules/statistics/controllers/statistics_controller.h"
#include "app/modules/shared/page_binding.h"

void StatisticsBinding::dependencies(Container &container)
{
    lazyPutPage<StatisticsController>(container);
}
