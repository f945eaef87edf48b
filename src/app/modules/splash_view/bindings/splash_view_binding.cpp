#include "splash_view_binding.h"

#include "app/app_context.h"
#include "app/modules/splash_view/controllers/splash_view_controller.h"
#include "app/routes/container.h"

void SplashViewBinding::dependencies(Container &container)
{
    container.lazyPut<SplashViewController>([] {
        auto *controller = new SplashViewController;
        controller->setContext(AppContext::current());
        return controller;
    });
}
