#pragma once

class AppContext;
class Container;

// Registers VehiclePasswordEditController lazily.
struct VehiclePasswordEditBinding
{
    static void dependencies(Container &container, AppContext &app);
};
