#pragma once

class Container;

// Registers SplashViewController lazily.
struct SplashViewBinding
{
    static void dependencies(Container &container);
};
