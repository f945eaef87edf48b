#include "slide_photo_binding.h"

#include "app/modules/slide_photo/controllers/slide_photo_controller.h"
#include "app/routes/container.h"

void SlidePhotoBinding::dependencies(Container &container)
{
    container.lazyPut<SlidePhotoController>([] { return new SlidePhotoController; });
}
