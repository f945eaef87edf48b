/*
 * Lets the container build a SearchPageController only when the search page first asks for one.
 */
#include "search_page_binding.h"

#include "app/modules/search_page/controllers/search_page_controller.h"
#include "app/modules/shared/page_binding.h"

void SearchPageBinding::dependencies(Container &container)
{
    lazyPutPage<SearchPageController>(container);
}
