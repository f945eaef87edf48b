#include "app/modules/statistics/bindings/statistics_binding.h"

#include "app/app_context.h"
#include "app/modules/statistics/controllers/statistics_controller.h"
#include "app/routes/container.h"

void statisticsBinding(Container &container)
{
    container.lazyPut<StatisticsController>([] {
        auto *controller = new StatisticsController;
        controller->setContext(AppContext::current());
        return controller;
    });
}
