#include "shop_switch_binding.h"

#include "app/modules/shop_switch/controllers/shop_switch_controller.h"
#include "app/routes/container.h"

void ShopSwitchBinding::dependencies(Container &container)
{
    container.lazyPut<ShopSwitchController>([] { return new ShopSwitchController; });
}
