/*
 * Puts OfflineQrcodeController into the container through the page helper lazyPutPage.
 */
#include "offline_qrcode_binding.h"

#include "app/modules/offline_qrcode/controllers/offline_qrcode_controller.h"
#include "app/modules/shared/page_binding.h"

void OfflineQrcodeBinding::dependencies(Container &container)
{
    lazyPutPage<OfflineQrcodeController>(container);
}
