#pragma once

class Container;

// Registers VehicleDetailController lazily.
struct VehicleDetailBinding
{
    static void dependencies(Container &container);
};
