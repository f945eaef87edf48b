/*
 * Lets the container build a SettingPageController only when the settings page first asks for one.
 */
#include "setting_page_binding.h"

#include "app/modules/setting_page/controllers/setting_page_controller.h"
#include "app/modules/shared/page_binding.h"

void SettingPageBinding::dependencies(Container &container)
{
    lazyPutPage<SettingPageController>(container);
}
