#pragma once

class Container;

// Registers RiderDetailController lazily.
struct RiderDetailBinding
{
    static void dependencies(Container &container);
};
