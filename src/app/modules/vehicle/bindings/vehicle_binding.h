#pragma once

class AppContext;
class Container;

// Registers VehicleController lazily.
struct VehicleBinding
{
    static void dependencies(Container &container, AppContext &app);
};
