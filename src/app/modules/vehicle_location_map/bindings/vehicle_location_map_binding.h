#pragma once

class AppContext;
class Container;

// Registers VehicleLocationMapController lazily.
struct VehicleLocationMapBinding
{
    static void dependencies(Container &container, AppContext &app);
};
