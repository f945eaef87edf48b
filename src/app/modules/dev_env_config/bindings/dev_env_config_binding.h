#pragma once

class Container;

struct DevEnvConfigBinding
{
    static void dependencies(Container &container);
};
