#pragma once

class AppContext;
class Container;

// Registers OrderListPageController lazily.
struct OrderListPageBinding
{
    static void dependencies(Container &container, AppContext &app);
};
