#pragma once

class Container;

// Registers DispatchOrderController lazily.
struct DispathOrderBinding
{
    static void dependencies(Container &container);
};
