/*
 * Hooks the communities page controller into the container, to be built on first use.
 */
#include "communities_binding.h"

#include "app/modules/communities/controllers/communities_controller.h"
#include "app/modules/shared/page_binding.h"

void CommunitiesBinding::dependencies(Container &container)
{
    lazyPutPage<CommunitiesController>(container);
}
