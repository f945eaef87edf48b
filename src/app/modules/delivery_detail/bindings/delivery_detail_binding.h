#pragma once

class AppContext;
class Container;

// Registers DeliveryDetailController lazily.
struct DeliveryDetailBinding
{
    static void dependencies(Container &container, AppContext &app);
};
