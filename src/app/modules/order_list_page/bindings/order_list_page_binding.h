#pragma once

class Container;

// Registers OrderListPageController lazily.
struct OrderListPageBinding
{
    static void dependencies(Container &container);
};
