#pragma once

class Container;

// Registers OrderDetailController lazily.
struct OrderDetailBinding
{
    static void dependencies(Container &container);
};
