/*
 * Declares the hook that registers the location-map page's controller with a container.
 */
#pragma once

class Container;

// Registers VehicleLocationMapController lazily.
struct VehicleLocationMapBinding
{
    static void dependencies(Container &container);
};
