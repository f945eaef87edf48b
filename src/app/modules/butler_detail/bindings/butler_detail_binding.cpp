/*
 * Registers ButlerDetailController with the container through the shared lazyPutPage helper.
 */
#include "butler_detail_binding.h"

#include "app/modules/butler_detail/controllers/butler_detail_controller.h"
#include "app/modules/shared/page_binding.h"

void ButlerDetailBinding::dependencies(Container &container)
{
    lazyPutPage<ButlerDetailController>(container);
}
