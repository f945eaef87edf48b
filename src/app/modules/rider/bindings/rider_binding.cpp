#include "rider_binding.h"

#include "app/modules/rider/controllers/rider_controller.h"
#include "app/routes/container.h"

void RiderBinding::dependencies(Container &container)
{
    container.lazyPut<RiderController>([] { return new RiderController; });
}
