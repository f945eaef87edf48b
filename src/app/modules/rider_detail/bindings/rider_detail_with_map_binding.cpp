/*
 * Registers RiderDetailWithMapController with the container so that it is created lazily.
 */
#include "rider_detail_with_map_binding.h"

#include "app/modules/rider_detail/controllers/rider_detail_with_map_controller.h"
#include "app/modules/shared/page_binding.h"

void RiderDetailWithMapBinding::dependencies(Container &container)
{
    lazyPutPage<RiderDetailWithMapController>(container);
}
