#pragma once

class AppContext;
class Container;

// Registers OrderLocationMapController lazily.
struct OrderLocationMapBinding
{
    static void dependencies(Container &container, AppContext &app);
};
