/*
 * Lets the container build the loader detail controller through the page binding helper.
 */
#include "loader_detail_binding.h"

#include "app/modules/loader_detail/controllers/loader_detail_controller.h"
#include "app/modules/shared/page_binding.h"

void LoaderDetailBinding::dependencies(Container &container)
{
    lazyPutPage<LoaderDetailController>(container);
}
