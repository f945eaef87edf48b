#include "setting_page_binding.h"

#include "app/modules/setting_page/controllers/setting_page_controller.h"
#include "app/routes/container.h"

void SettingPageBinding::dependencies(Container &container)
{
    container.lazyPut<SettingPageController>([] { return new SettingPageController; });
}
