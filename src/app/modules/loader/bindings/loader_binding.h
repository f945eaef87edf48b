#pragma once

class AppContext;
class Container;

// Registers LoaderController lazily.
struct LoaderBinding
{
    static void dependencies(Container &container, AppContext &app);
};
