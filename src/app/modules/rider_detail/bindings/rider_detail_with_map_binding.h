/*
 * Declares the binding that registers the map rider-detail page's controller.
 */
#pragma once

class Container;

// Registers RiderDetailWithMapController lazily.
struct RiderDetailWithMapBinding
{
    static void dependencies(Container &container);
};
