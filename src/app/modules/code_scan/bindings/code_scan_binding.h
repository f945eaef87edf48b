#pragma once

class Container;

// Registers CodeScanController lazily.
struct CodeScanBinding
{
    static void dependencies(Container &container);
};
