#pragma once

class Container;

// Registers LoginController lazily.
struct LoginBinding
{
    static void dependencies(Container &container);
};
