#pragma once

class Container;

// Registers ArrangementListController lazily.
struct ArrangementListBinding
{
    static void dependencies(Container &container);
};
