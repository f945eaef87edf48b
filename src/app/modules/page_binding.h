#pragma once

#include "app/app_context.h"
#include "app/routes/container.h"

// What every page's binding does: registers the page's controller, made on
// first use and given the app's context.
template <typename Controller>
void lazyPutPage(Container &container)
{
    container.lazyPut<Controller>([] {
        auto *controller = new Controller;
        controller->setContext(AppContext::current());
        return controller;
    });
}
