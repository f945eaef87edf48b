#include "login_binding.h"

#include "app/app_context.h"
#include "app/modules/login/controllers/login_controller.h"
#include "app/routes/container.h"

void LoginBinding::dependencies(Container &container)
{
    container.lazyPut<LoginController>([] {
        auto *controller = new LoginController;
        controller->setContext(AppContext::current());
        return controller;
    });
}
