#include "inreview_page_binding.h"

#include "app/app_context.h"
#include "app/modules/inreview_page/controllers/inreview_page_controller.h"
#include "app/routes/container.h"

void InreviewPageBinding::dependencies(Container &container)
{
    container.lazyPut<InreviewPageController>([] {
        auto *controller = new InreviewPageController;
        controller->setContext(AppContext::current());
        return controller;
    });
}
