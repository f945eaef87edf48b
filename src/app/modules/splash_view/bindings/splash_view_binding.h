#pragma once

class AppContext;
class Container;

// Registers SplashViewController lazily.
struct SplashViewBinding
{
    static void dependencies(Container &container, AppContext &app);
};
