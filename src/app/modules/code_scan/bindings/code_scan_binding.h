#pragma once

class AppContext;
class Container;

// Registers CodeScanController lazily.
struct CodeScanBinding
{
    static void dependencies(Container &container, AppContext &app);
};
