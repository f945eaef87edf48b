#pragma once

class AppContext;
class Container;

// Registers CodeTakeController lazily.
struct CodeTakeBinding
{
    static void dependencies(Container &container, AppContext &app);
};
