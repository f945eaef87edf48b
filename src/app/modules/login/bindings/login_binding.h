#pragma once

class AppContext;
class Container;

// Registers LoginController lazily.
struct LoginBinding
{
    static void dependencies(Container &container, AppContext &app);
};
