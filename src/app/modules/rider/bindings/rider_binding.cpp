/*
 * Registers RiderController with the container for lazy creation.
 */
#include "rider_binding.h"

#include "app/modules/rider/controllers/rider_controller.h"
#include "app/modules/shared/page_binding.h"

void RiderBinding::dependencies(Container &container)
{
    lazyPutPage<RiderController>(container);
}
