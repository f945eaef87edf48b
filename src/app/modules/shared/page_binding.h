#pragma once

#include "app/navigation/container.h"

// What every page's binding does: registers the page's controller, made on
// first use with the app's services wired into its properties.
template<typename Controller> void lazyPutPage(Container &container)
{
    container.lazyPut<Controller>([&container] {
        auto *controller = new Controller;
        container.wire(controller);
        return controller;
    });
}
