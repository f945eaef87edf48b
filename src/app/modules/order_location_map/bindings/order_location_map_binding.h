#pragma once

class Container;

// Registers OrderLocationMapController lazily.
struct OrderLocationMapBinding
{
    static void dependencies(Container &container);
};
