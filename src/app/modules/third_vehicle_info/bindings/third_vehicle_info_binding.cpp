/*
 * Registers the vehicle detail page's controller with the container so it is built lazily.
 */
#include "third_vehicle_info_binding.h"

#include "app/modules/third_vehicle_info/controllers/third_vehicle_info_controller.h"
#include "app/modules/shared/page_binding.h"

void ThirdVehicleInfoBinding::dependencies(Container &container)
{
    lazyPutPage<ThirdVehicleInfoController>(container);
}
