/*
 * Registers VehicleTaskEditController with the container lazily, through lazyPutPage.
 */
#include "vehicle_task_edit_binding.h"

#include "app/modules/vehicle_task_edit/controllers/vehicle_task_edit_controller.h"
#include "app/modules/shared/page_binding.h"

void VehicleTaskEditBinding::dependencies(Container &container)
{
    lazyPutPage<VehicleTaskEditController>(container);
}
