#pragma once

class Container;

// Registers MainTabController lazily.
struct MainTabBinding
{
    static void dependencies(Container &container);
};
