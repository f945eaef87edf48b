#pragma once

class Container;

// Registers VehicleControlController lazily.
struct VehicleControlBinding
{
    static void dependencies(Container &container);
};
