#pragma once

class Container;

// Registers CommunitiesController lazily.
struct CommunitiesBinding
{
    static void dependencies(Container &container);
};
