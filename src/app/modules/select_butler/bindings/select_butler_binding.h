#pragma once

class Container;

// Registers SelectButlerController lazily.
struct SelectButlerBinding
{
    static void dependencies(Container &container);
};
