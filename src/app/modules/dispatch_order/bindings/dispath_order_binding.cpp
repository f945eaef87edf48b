/*
 * Lets the container build the order dispatch page's controller through the shared page binding
 * helper.
 */
#include "dispath_order_binding.h"

#include "app/modules/dispatch_order/controllers/dispatch_order_controller.h"
#include "app/modules/shared/page_binding.h"

void DispathOrderBinding::dependencies(Container &container)
{
    lazyPutPage<DispatchOrderController>(container);
}
