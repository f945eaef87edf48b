#pragma once

class Container;

// Registers ShopSwitchController lazily.
struct ShopSwitchBinding
{
    static void dependencies(Container &container);
};
