#pragma once

class AppContext;
class Container;

// Registers DispatcherSelectController lazily.
struct DispatcherSelectBinding
{
    static void dependencies(Container &container, AppContext &app);
};
