#pragma once

class AppContext;
class Container;

// Registers ShopSwitchController lazily.
struct ShopSwitchBinding
{
    static void dependencies(Container &container, AppContext &app);
};
