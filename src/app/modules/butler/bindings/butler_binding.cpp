/*
 * Registers ButlerController with the container through the shared lazyPutPage helper.
 */
#include "butler_binding.h"

#include "app/modules/butler/controllers/butler_controller.h"
#include "app/modules/shared/page_binding.h"

void ButlerBinding::dependencies(Container &container)
{
    lazyPutPage<ButlerController>(container);
}
