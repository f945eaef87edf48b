#pragma once

class Container;

// Registers ThirdVehicleInfoController lazily.
struct ThirdVehicleInfoBinding
{
    static void dependencies(Container &container);
};
