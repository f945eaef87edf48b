#pragma once

#include "app/app_context.h"
#include "app/navigation/container.h"

// What every page's binding does: registers the page's controller, made on
// first use with the app's services wired into its properties.
template<typename Controller> void lazyPutPage(Container &container, AppContext &app)
{
    container.lazyPut<Controller>([&app] {
        auto *controller = new Controller;
        app.wire(controller);
        return controller;
    });
}
