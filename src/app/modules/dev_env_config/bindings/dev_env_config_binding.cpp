/*
 * Lets the container build the environment page's controller through the shared page binding
 * helper.
 */
#include "dev_env_config_binding.h"

#include "app/modules/dev_env_config/controllers/dev_env_config_controller.h"
#include "app/modules/shared/page_binding.h"

void DevEnvConfigBinding::dependencies(Container &container)
{
    lazyPutPage<DevEnvConfigController>(container);
}
