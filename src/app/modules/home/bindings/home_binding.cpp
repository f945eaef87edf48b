/*
 * Lets the container build the template page's controller on demand.
 */
#include "home_binding.h"

#include "app/modules/home/controllers/home_controller.h"
#include "app/modules/shared/page_binding.h"

void HomeBinding::dependencies(Container &container)
{
    lazyPutPage<HomeController>(container);
}
