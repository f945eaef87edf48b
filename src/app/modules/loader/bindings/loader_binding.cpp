/*
 * Lets the container build the loader list controller through the page binding.
 */
#include "loader_binding.h"

#include "app/modules/loader/controllers/loader_controller.h"
#include "app/modules/shared/page_binding.h"

void LoaderBinding::dependencies(Container &container)
{
    lazyPutPage<LoaderController>(container);
}
