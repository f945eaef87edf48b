#pragma once

class AppContext;
class Container;

// Registers SearchPageController lazily.
struct SearchPageBinding
{
    static void dependencies(Container &container, AppContext &app);
};
