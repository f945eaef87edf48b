#pragma once

class Container;

namespace SettingPageBinding {
// Registers SettingPageController lazily.
void dependencies(Container &container);
} // namespace SettingPageBinding
