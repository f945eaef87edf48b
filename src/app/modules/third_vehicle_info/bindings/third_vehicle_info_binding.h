#pragma once

class AppContext;
class Container;

// Registers ThirdVehicleInfoController lazily.
struct ThirdVehicleInfoBinding
{
    static void dependencies(Container &container, AppContext &app);
};
