/*
 * Hooks the community-group page controller into the container, to be built on first use.
 */
#include "community_manage_binding.h"

#include "app/modules/community_manage/controllers/community_manage_controller.h"
#include "app/modules/shared/page_binding.h"

void CommunityManageBinding::dependencies(Container &container)
{
    lazyPutPage<CommunityManageController>(container);
}
