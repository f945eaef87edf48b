#pragma once

class Container;

struct InreviewPageBinding
{
    static void dependencies(Container &container);
};
