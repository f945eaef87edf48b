/*
 * Adds the photo viewer's page controller to the given container through lazyPutPage.
 */
#include "slide_photo_binding.h"

#include "app/modules/slide_photo/controllers/slide_photo_controller.h"
#include "app/modules/shared/page_binding.h"

void SlidePhotoBinding::dependencies(Container &container)
{
    lazyPutPage<SlidePhotoController>(container);
}
