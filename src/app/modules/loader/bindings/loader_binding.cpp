#include "loader_binding.h"

#include "app/modules/loader/controllers/loader_controller.h"
#include "app/routes/container.h"

void LoaderBinding::dependencies(Container &container)
{
    container.lazyPut<LoaderController>([] { return new LoaderController; });
}
