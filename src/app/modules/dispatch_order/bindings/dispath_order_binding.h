#pragma once

class AppContext;
class Container;

// Registers DispatchOrderController lazily.
struct DispathOrderBinding
{
    static void dependencies(Container &container, AppContext &app);
};
