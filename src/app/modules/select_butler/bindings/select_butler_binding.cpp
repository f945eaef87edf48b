/*
 * Lets the container build a SelectButlerController only when the page first asks for one.
 */
#include "select_butler_binding.h"

#include "app/modules/select_butler/controllers/select_butler_controller.h"
#include "app/modules/shared/page_binding.h"

void SelectButlerBinding::dependencies(Container &container)
{
    lazyPutPage<SelectButlerController>(container);
}
