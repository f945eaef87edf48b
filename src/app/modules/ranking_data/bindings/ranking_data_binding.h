#pragma once

class Container;

// Registers RankingDataController lazily.
struct RankingDataBinding
{
    static void dependencies(Container &container);
};
