#pragma once

class AppContext;
class Container;

// Registers LoaderDetailController lazily.
struct LoaderDetailBinding
{
    static void dependencies(Container &container, AppContext &app);
};
