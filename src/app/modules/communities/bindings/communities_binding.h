#pragma once

class AppContext;
class Container;

// Registers CommunitiesController lazily.
struct CommunitiesBinding
{
    static void dependencies(Container &container, AppContext &app);
};
