#pragma once

class Container;

// Registers VehicleTaskEditController lazily.
struct VehicleTaskEditBinding
{
    static void dependencies(Container &container);
};
