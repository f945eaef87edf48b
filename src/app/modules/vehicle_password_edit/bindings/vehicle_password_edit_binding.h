/*
 * Declares the hook that registers the password-edit page's controller.
 */
#pragma once

class Container;

// Registers VehiclePasswordEditController lazily.
struct VehiclePasswordEditBinding
{
    static void dependencies(Container &container);
};
