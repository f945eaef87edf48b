/*
 * Registers RecordTransferController with the container so that it is created lazily.
 */
#include "record_transfer_binding.h"

#include "app/modules/record_transfer/controllers/record_transfer_controller.h"
#include "app/modules/shared/page_binding.h"

void RecordTransferBinding::dependencies(Container &container)
{
    lazyPutPage<RecordTransferController>(container);
}
