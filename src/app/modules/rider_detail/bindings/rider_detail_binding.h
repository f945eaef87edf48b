#pragma once

class AppContext;
class Container;

// Registers RiderDetailController lazily.
struct RiderDetailBinding
{
    static void dependencies(Container &container, AppContext &app);
};
