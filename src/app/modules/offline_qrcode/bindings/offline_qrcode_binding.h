#pragma once

class AppContext;
class Container;

// Registers OfflineQrcodeController lazily.
struct OfflineQrcodeBinding
{
    static void dependencies(Container &container, AppContext &app);
};
