#pragma once

class AppContext;
class Container;

// Registers VehicleControlController lazily.
struct VehicleControlBinding
{
    static void dependencies(Container &container, AppContext &app);
};
