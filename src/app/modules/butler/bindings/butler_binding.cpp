#include "butler_binding.h"

#include "app/modules/butler/controllers/butler_controller.h"
#include "app/routes/container.h"

void ButlerBinding::dependencies(Container &container)
{
    container.lazyPut<ButlerController>([] { return new ButlerController; });
}
