/*
 * Registers the vehicle list page's controller with the container so it is built lazily.
 */
#include "third_vehicle_list_binding.h"

#include "app/modules/third_vehicle_list/controllers/third_vehicle_list_controller.h"
#include "app/modules/shared/page_binding.h"

void ThirdVehicleListBinding::dependencies(Container &container)
{
    lazyPutPage<ThirdVehicleListController>(container);
}
