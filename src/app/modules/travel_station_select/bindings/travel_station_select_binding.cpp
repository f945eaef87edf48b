/*
 * Gives the dependency container TravelStationSelectController as a page, through lazyPutPage, so
 * it is built on first use.
 */
#include "travel_station_select_binding.h"

#include "app/modules/travel_station_select/controllers/travel_station_select_controller.h"
#include "app/modules/shared/page_binding.h"

void TravelStationSelectBinding::dependencies(Container &container)
{
    lazyPutPage<TravelStationSelectController>(container);
}
