/*
 * Hooks the location-correction page controller into the container, to be built on first use.
 */
#include "correct_location_binding.h"

#include "app/modules/correct_location/controllers/correct_location_controller.h"
#include "app/modules/shared/page_binding.h"

void CorrectLocationBinding::dependencies(Container &container)
{
    lazyPutPage<CorrectLocationController>(container);
}
