#pragma once

class Container;

struct LoginBinding
{
    static void dependencies(Container &container);
};
