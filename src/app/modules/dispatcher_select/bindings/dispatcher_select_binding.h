#pragma once

class Container;

// Registers DispatcherSelectController lazily.
struct DispatcherSelectBinding
{
    static void dependencies(Container &container);
};
