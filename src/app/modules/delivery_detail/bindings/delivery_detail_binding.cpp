/*
 * Hooks the delivery-detail page controller into the container, to be built on first use.
 */
#include "delivery_detail_binding.h"

#include "app/modules/delivery_detail/controllers/delivery_detail_controller.h"
#include "app/modules/shared/page_binding.h"

void DeliveryDetailBinding::dependencies(Container &container)
{
    lazyPutPage<DeliveryDetailController>(container);
}
