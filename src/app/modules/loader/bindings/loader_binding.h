#pragma once

class Container;

// Registers LoaderController lazily.
struct LoaderBinding
{
    static void dependencies(Container &container);
};
