#pragma once

class AppContext;
class Container;

// Registers DevEnvConfigController lazily.
struct DevEnvConfigBinding
{
    static void dependencies(Container &container, AppContext &app);
};
