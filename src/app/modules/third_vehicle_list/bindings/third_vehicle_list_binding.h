#pragma once

class Container;

// Registers ThirdVehicleListController lazily.
struct ThirdVehicleListBinding
{
    static void dependencies(Container &container);
};
