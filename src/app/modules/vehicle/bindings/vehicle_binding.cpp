#include "vehicle_binding.h"

#include "app/modules/vehicle/controllers/vehicle_controller.h"
#include "app/routes/container.h"

void VehicleBinding::dependencies(Container &container)
{
    container.lazyPut<VehicleController>([] { return new VehicleController; });
}
