#pragma once

class AppContext;
class Container;

// Registers RiderDetailWithMapController lazily.
struct RiderDetailWithMapBinding
{
    static void dependencies(Container &container, AppContext &app);
};
