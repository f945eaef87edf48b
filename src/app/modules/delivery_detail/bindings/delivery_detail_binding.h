#pragma once

class Container;

// Registers DeliveryDetailController lazily.
struct DeliveryDetailBinding
{
    static void dependencies(Container &container);
};
