#pragma once

class AppContext;
class Container;

// Registers RankingDataController lazily.
struct RankingDataBinding
{
    static void dependencies(Container &container, AppContext &app);
};
