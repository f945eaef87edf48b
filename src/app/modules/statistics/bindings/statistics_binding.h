#pragma once

class AppContext;
class Container;

// Registers StatisticsController lazily.
struct StatisticsBinding
{
    static void dependencies(Container &container, AppContext &app);
};
