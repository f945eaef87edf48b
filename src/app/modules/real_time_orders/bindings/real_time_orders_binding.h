#pragma once

class AppContext;
class Container;

// Registers RealTimeOrdersController lazily.
struct RealTimeOrdersBinding
{
    static void dependencies(Container &container, AppContext &app);
};
