#include "app/modules/ranking_data/bindings/ranking_data_binding.h"

#include "app/app_context.h"
#include "app/modules/ranking_data/controllers/ranking_data_controller.h"
#include "app/routes/container.h"

void rankingDataBinding(Container &container)
{
    container.lazyPut<RankingDataController>([] {
        auto *controller = new RankingDataController;
        controller->setContext(AppContext::current());
        return controller;
    });
}
