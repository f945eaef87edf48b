#include "login_binding.h"

#include "app/modules/login/controllers/login_controller.h"
#include "app/modules/shared/page_binding.h"

void LoginBinding::dependencies(Container &container, AppContext &app)
{
    lazyPutPage<LoginController>(container, app);
}
