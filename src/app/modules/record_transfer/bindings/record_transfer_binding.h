#pragma once

class Container;

// Registers RecordTransferController lazily.
struct RecordTransferBinding
{
    static void dependencies(Container &container);
};
