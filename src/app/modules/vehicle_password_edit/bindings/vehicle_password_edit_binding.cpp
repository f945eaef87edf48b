/*
 * Registers VehiclePasswordEditController with the container lazily, through lazyPutPage.
 */
#include "vehicle_password_edit_binding.h"

#include "app/modules/vehicle_password_edit/controllers/vehicle_password_edit_controller.h"
#include "app/modules/shared/page_binding.h"

void VehiclePasswordEditBinding::dependencies(Container &container)
{
    lazyPutPage<VehiclePasswordEditController>(container);
}
