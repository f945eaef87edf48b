#pragma once

class Container;

// Registers CodeTakeController lazily.
struct CodeTakeBinding
{
    static void dependencies(Container &container);
};
