#pragma once

class AppContext;
class Container;

// Registers AccountDeletionController lazily.
struct AccountDeletionBinding
{
    static void dependencies(Container &container, AppContext &app);
};
