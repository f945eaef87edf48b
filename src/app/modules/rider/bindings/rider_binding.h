#pragma once

class AppContext;
class Container;

// Registers RiderController lazily.
struct RiderBinding
{
    static void dependencies(Container &container, AppContext &app);
};
