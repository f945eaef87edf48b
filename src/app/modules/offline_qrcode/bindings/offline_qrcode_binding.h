#pragma once

class Container;

// Registers OfflineQrcodeController lazily.
struct OfflineQrcodeBinding
{
    static void dependencies(Container &container);
};
