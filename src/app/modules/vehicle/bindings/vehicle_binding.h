#pragma once

class Container;

// Registers VehicleController lazily.
struct VehicleBinding
{
    static void dependencies(Container &container);
};
