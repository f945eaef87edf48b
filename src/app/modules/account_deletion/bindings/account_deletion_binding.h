#pragma once

class Container;

// Registers AccountDeletionController lazily.
struct AccountDeletionBinding
{
    static void dependencies(Container &container);
};
