#pragma once

class Container;

// Registers CorrectLocationController lazily.
struct CorrectLocationBinding
{
    static void dependencies(Container &container);
};
