#pragma once

class Container;

// Registers StatisticsController lazily.
struct StatisticsBinding
{
    static void dependencies(Container &container);
};
