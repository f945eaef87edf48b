#include "app/modules/home/bindings/home_binding.h"

#include "app/app_context.h"
#include "app/modules/home/controllers/home_controller.h"
#include "app/routes/container.h"

void homeBinding(Container &container)
{
    container.lazyPut<HomeController>([] {
        auto *controller = new HomeController;
        controller->setContext(AppContext::current());
        return controller;
    });
}
