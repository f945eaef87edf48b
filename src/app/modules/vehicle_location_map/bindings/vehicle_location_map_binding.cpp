/*
 * Registers VehicleLocationMapController with the container lazily, through lazyPutPage.
 */
#include "vehicle_location_map_binding.h"

#include "app/modules/shared/page_binding.h"
#include "app/modules/vehicle_location_map/controllers/vehicle_location_map_controller.h"

void VehicleLocationMapBinding::dependencies(Container &container)
{
    lazyPutPage<VehicleLocationMapController>(container);
}
