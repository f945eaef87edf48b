#pragma once

class AppContext;
class Container;

// Registers InreviewPageController lazily.
struct InreviewPageBinding
{
    static void dependencies(Container &container, AppContext &app);
};
