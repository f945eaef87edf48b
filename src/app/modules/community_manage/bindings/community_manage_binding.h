#pragma once

class Container;

// Registers CommunityManageController lazily.
struct CommunityManageBinding
{
    static void dependencies(Container &container);
};
