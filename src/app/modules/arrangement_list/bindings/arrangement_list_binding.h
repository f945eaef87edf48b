#pragma once

class AppContext;
class Container;

// Registers ArrangementListController lazily.
struct ArrangementListBinding
{
    static void dependencies(Container &container, AppContext &app);
};
