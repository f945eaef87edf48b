#pragma once

class AppContext;
class Container;

// Registers SelectButlerController lazily.
struct SelectButlerBinding
{
    static void dependencies(Container &container, AppContext &app);
};
