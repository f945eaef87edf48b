#pragma once

class AppContext;
class Container;

// Registers OrderDetailController lazily.
struct OrderDetailBinding
{
    static void dependencies(Container &container, AppContext &app);
};
