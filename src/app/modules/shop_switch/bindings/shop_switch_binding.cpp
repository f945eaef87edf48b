/*
 * Registers the shop switch page's controller in the container, made only when first asked for.
 */
#include "shop_switch_binding.h"

#include "app/modules/shop_switch/controllers/shop_switch_controller.h"
#include "app/modules/shared/page_binding.h"

void ShopSwitchBinding::dependencies(Container &container)
{
    lazyPutPage<ShopSwitchController>(container);
}
