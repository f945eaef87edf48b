#pragma once

class AppContext;
class Container;

// Registers VehicleDetailController lazily.
struct VehicleDetailBinding
{
    static void dependencies(Container &container, AppContext &app);
};
