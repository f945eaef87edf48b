#include "app/modules/main_tab/bindings/main_tab_binding.h"

#include "app/modules/main_tab/controllers/main_tab_controller.h"
#include "app/app_context.h"
#include "app/routes/container.h"

void mainTabBinding(Container &container)
{
    container.lazyPut<MainTabController>([] {
        auto *controller = new MainTabController;
        controller->setContext(AppContext::current());
        return controller;
    });
}
