/*
 * Declares the hook that fills a Container for the station picker.
 */
#pragma once

class Container;

// Registers TravelStationSelectController lazily.
struct TravelStationSelectBinding
{
    static void dependencies(Container &container);
};
