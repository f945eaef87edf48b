#pragma once

class Container;

struct SplashViewBinding
{
    static void dependencies(Container &container);
};
