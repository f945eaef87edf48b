/*
 * Registers the arrangement list page's controller in the container, created lazily.
 */
#include "arrangement_list_binding.h"

#include "app/modules/arrangement_list/controllers/arrangement_list_controller.h"
#include "app/modules/shared/page_binding.h"

void ArrangementListBinding::dependencies(Container &container)
{
    lazyPutPage<ArrangementListController>(container);
}
