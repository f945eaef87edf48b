/*
 * Declares the hook that fills a Container for the transfer-task edit page.
 */
#pragma once

class Container;

// Registers TransferTaskModifyController lazily.
struct TransferTaskModifyBinding
{
    static void dependencies(Container &container);
};
