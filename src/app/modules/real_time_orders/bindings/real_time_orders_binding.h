#pragma once

class Container;

// Registers RealTimeOrdersController lazily.
struct RealTimeOrdersBinding
{
    static void dependencies(Container &container);
};
