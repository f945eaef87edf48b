#pragma once

class AppContext;
class Container;

// Registers CorrectLocationController lazily.
struct CorrectLocationBinding
{
    static void dependencies(Container &container, AppContext &app);
};
