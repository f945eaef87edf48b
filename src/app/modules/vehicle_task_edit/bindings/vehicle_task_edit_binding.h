#pragma once

class AppContext;
class Container;

// Registers VehicleTaskEditController lazily.
struct VehicleTaskEditBinding
{
    static void dependencies(Container &container, AppContext &app);
};
