#pragma once

class Container;

// Registers DevEnvConfigController lazily.
struct DevEnvConfigBinding
{
    static void dependencies(Container &container);
};
