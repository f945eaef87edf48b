/*
 * Puts VehicleDetailController into the container through lazyPutPage, the only dependency
 * registered here.
 */
#include "vehicle_detail_binding.h"

#include "app/modules/shared/page_binding.h"
#include "app/modules/vehicle_detail/controllers/vehicle_detail_controller.h"

void VehicleDetailBinding::dependencies(Container &container)
{
    lazyPutPage<VehicleDetailController>(container);
}
