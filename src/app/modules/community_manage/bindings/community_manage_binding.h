#pragma once

class AppContext;
class Container;

// Registers CommunityManageController lazily.
struct CommunityManageBinding
{
    static void dependencies(Container &container, AppContext &app);
};
