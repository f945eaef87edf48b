#pragma once

class AppContext;
class Container;

// Registers ButlerDetailController lazily.
struct ButlerDetailBinding
{
    static void dependencies(Container &container, AppContext &app);
};
