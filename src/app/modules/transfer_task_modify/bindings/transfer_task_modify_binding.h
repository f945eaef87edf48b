#pragma once

class AppContext;
class Container;

// Registers TransferTaskModifyController lazily.
struct TransferTaskModifyBinding
{
    static void dependencies(Container &container, AppContext &app);
};
