/*
 * Puts OrderDetailController into the container through the page helper lazyPutPage.
 */
#include "order_detail_binding.h"

#include "app/modules/order_detail/controllers/order_detail_controller.h"
#include "app/modules/shared/page_binding.h"

void OrderDetailBinding::dependencies(Container &container)
{
    lazyPutPage<OrderDetailController>(container);
}
