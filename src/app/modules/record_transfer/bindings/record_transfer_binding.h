#pragma once

class AppContext;
class Container;

// Registers RecordTransferController lazily.
struct RecordTransferBinding
{
    static void dependencies(Container &container, AppContext &app);
};
