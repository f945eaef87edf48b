/*
 * Registers OrderListPageController in the given container through the shared lazyPutPage helper.
 */
#include "order_list_page_binding.h"

#include "app/modules/order_list_page/controllers/order_list_page_controller.h"
#include "app/modules/shared/page_binding.h"

void OrderListPageBinding::dependencies(Container &container)
{
    lazyPutPage<OrderListPageController>(container);
}
