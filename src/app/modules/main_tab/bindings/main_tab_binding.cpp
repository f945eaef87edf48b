/*
 * Puts MainTabController into the container through the page helper lazyPutPage.
 */
#include "main_tab_binding.h"

#include "app/modules/main_tab/controllers/main_tab_controller.h"
#include "app/modules/shared/page_binding.h"

void MainTabBinding::dependencies(Container &container)
{
    lazyPutPage<MainTabController>(container);
}
