/*
 * Registers RiderDetailController with the container, to be created lazily.
 */
#include "rider_detail_binding.h"

#include "app/modules/rider_detail/controllers/rider_detail_controller.h"
#include "app/modules/shared/page_binding.h"

void RiderDetailBinding::dependencies(Container &container)
{
    lazyPutPage<RiderDetailController>(container);
}
