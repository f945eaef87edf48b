#pragma once

class Container;

// Registers HomeController lazily.
struct HomeBinding
{
    static void dependencies(Container &container);
};
