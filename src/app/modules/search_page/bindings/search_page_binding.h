#pragma once

class Container;

// Registers SearchPageController lazily.
struct SearchPageBinding
{
    static void dependencies(Container &container);
};
