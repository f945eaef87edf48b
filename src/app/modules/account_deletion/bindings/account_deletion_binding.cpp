/*
 * Registers the account deletion page's controller in the container, created lazily.
 */
#include "account_deletion_binding.h"

#include "app/modules/account_deletion/controllers/account_deletion_controller.h"
#include "app/modules/shared/page_binding.h"

void AccountDeletionBinding::dependencies(Container &container)
{
    lazyPutPage<AccountDeletionController>(container);
}
