/*
 * Lets the container build the rider reassignment page's controller through the shared page
 * binding helper.
 */
#include "dispatcher_select_binding.h"

#include "app/modules/dispatcher_select/controllers/dispatcher_select_controller.h"
#include "app/modules/shared/page_binding.h"

void DispatcherSelectBinding::dependencies(Container &container)
{
    lazyPutPage<DispatcherSelectController>(container);
}
