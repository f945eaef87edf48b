#pragma once

class AppContext;
class Container;

// Registers MainTabController lazily.
struct MainTabBinding
{
    static void dependencies(Container &container, AppContext &app);
};
