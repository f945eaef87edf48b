/*
 * Lets the container build the login controller through the page binding helper.
 */
#include "login_binding.h"

#include "app/modules/login/controllers/login_controller.h"
#include "app/modules/shared/page_binding.h"

void LoginBinding::dependencies(Container &container)
{
    lazyPutPage<LoginController>(container);
}
