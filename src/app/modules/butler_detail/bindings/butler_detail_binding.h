#pragma once

class Container;

// Registers ButlerDetailController lazily.
struct ButlerDetailBinding
{
    static void dependencies(Container &container);
};
