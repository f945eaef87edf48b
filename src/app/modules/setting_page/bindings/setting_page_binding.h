#pragma once

class Container;

// Registers SettingPageController lazily.
struct SettingPageBinding
{
    static void dependencies(Container &container);
};
