#pragma once

class Container;

// Registers LoaderDetailController lazily.
struct LoaderDetailBinding
{
    static void dependencies(Container &container);
};
