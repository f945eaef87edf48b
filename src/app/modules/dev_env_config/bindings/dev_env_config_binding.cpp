#include "dev_env_config_binding.h"

#include "app/app_context.h"
#include "app/modules/dev_env_config/controllers/dev_env_config_controller.h"
#include "app/routes/container.h"

void DevEnvConfigBinding::dependencies(Container &container)
{
    container.lazyPut<DevEnvConfigController>([] {
        auto *controller = new DevEnvConfigController;
        controller->setContext(AppContext::current());
        return controller;
    });
}
