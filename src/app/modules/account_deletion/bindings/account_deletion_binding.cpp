#include "account_deletion_binding.h"

#include "app/modules/account_deletion/controllers/account_deletion_controller.h"
#include "app/routes/container.h"

void AccountDeletionBinding::dependencies(Container &container)
{
    container.lazyPut<AccountDeletionController>([] { return new AccountDeletionController; });
}
