#pragma once

class Container;

// Registers InreviewPageController lazily.
struct InreviewPageBinding
{
    static void dependencies(Container &container);
};
