#pragma once

class AppContext;
class Container;

// Registers ButlerController lazily.
struct ButlerBinding
{
    static void dependencies(Container &container, AppContext &app);
};
