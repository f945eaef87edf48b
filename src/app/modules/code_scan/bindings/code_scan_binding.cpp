/*
 * Registers CodeScanController with the container through the shared lazyPutPage helper.
 */
#include "code_scan_binding.h"

#include "app/modules/code_scan/controllers/code_scan_controller.h"
#include "app/modules/shared/page_binding.h"

void CodeScanBinding::dependencies(Container &container)
{
    lazyPutPage<CodeScanController>(container);
}
