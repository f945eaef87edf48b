#pragma once

class AppContext;
class Container;

// Registers SettingPageController lazily.
struct SettingPageBinding
{
    static void dependencies(Container &container, AppContext &app);
};
