/*
 * Gives the container VehicleController as a lazily built page through lazyPutPage.
 */
#include "vehicle_binding.h"

#include "app/modules/vehicle/controllers/vehicle_controller.h"
#include "app/modules/shared/page_binding.h"

void VehicleBinding::dependencies(Container &container)
{
    lazyPutPage<VehicleController>(container);
}
