#pragma once

class AppContext;
class Container;

// Registers ThirdVehicleListController lazily.
struct ThirdVehicleListBinding
{
    static void dependencies(Container &container, AppContext &app);
};
