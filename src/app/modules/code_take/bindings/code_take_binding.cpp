#include "code_take_binding.h"

#include "app/modules/code_take/controllers/code_take_controller.h"
#include "app/modules/shared/page_binding.h"

void CodeTakeBinding::dependencies(Container &container)
{
    lazyPutPage<CodeTakeController>(container);
}
