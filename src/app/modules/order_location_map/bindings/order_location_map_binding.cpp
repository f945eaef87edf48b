/*
 * Registers OrderLocationMapController in the given container through the shared lazyPutPage
 * helper.
 */
#include "order_location_map_binding.h"

#include "app/modules/order_location_map/controllers/order_location_map_controller.h"
#include "app/modules/shared/page_binding.h"

void OrderLocationMapBinding::dependencies(Container &container)
{
    lazyPutPage<OrderLocationMapController>(container);
}
