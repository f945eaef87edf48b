/*
 * Registers RealTimeOrdersController through lazyPutPage, so the container builds it on first use.
 */
#include "real_time_orders_binding.h"

#include "app/modules/real_time_orders/controllers/real_time_orders_controller.h"
#include "app/modules/shared/page_binding.h"

void RealTimeOrdersBinding::dependencies(Container &container)
{
    lazyPutPage<RealTimeOrdersController>(container);
}
