#pragma once

class AppContext;
class Container;

// Registers HomeController lazily.
struct HomeBinding
{
    static void dependencies(Container &container, AppContext &app);
};
