/*
 * Adds the splash page's controller to the given container through lazyPutPage.
 */
#include "splash_view_binding.h"

#include "app/modules/splash_view/controllers/splash_view_controller.h"
#include "app/modules/shared/page_binding.h"

void SplashViewBinding::dependencies(Container &container)
{
    lazyPutPage<SplashViewController>(container);
}
