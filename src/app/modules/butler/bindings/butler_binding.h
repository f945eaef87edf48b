#pragma once

class Container;

// Registers ButlerController lazily.
struct ButlerBinding
{
    static void dependencies(Container &container);
};
