/*
 * Gives the dependency container TransferTaskModifyController as a page, through lazyPutPage, so
 * it is built on first use.
 */
#include "transfer_task_modify_binding.h"

#include "app/modules/shared/page_binding.h"
#include "app/modules/transfer_task_modify/controllers/transfer_task_modify_controller.h"

void TransferTaskModifyBinding::dependencies(Container &container)
{
    lazyPutPage<TransferTaskModifyController>(container);
}
