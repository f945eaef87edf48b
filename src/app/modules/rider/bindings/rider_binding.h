#pragma once

class Container;

// Registers RiderController lazily.
struct RiderBinding
{
    static void dependencies(Container &container);
};
