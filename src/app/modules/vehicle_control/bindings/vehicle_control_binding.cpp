/*
 * Gives the container VehicleControlController as a lazily built page through lazyPutPage.
 */
#include "vehicle_control_binding.h"

#include "app/modules/shared/page_binding.h"
#include "app/modules/vehicle_control/controllers/vehicle_control_controller.h"

void VehicleControlBinding::dependencies(Container &container)
{
    lazyPutPage<VehicleControlController>(container);
}
