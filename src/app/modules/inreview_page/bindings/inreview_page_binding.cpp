/*
 * Lets the container build the review page's controller through the page binding helper.
 */
#include "inreview_page_binding.h"

#include "app/modules/inreview_page/controllers/inreview_page_controller.h"
#include "app/modules/shared/page_binding.h"

void InreviewPageBinding::dependencies(Container &container)
{
    lazyPutPage<InreviewPageController>(container);
}
