#pragma once

class AppContext;
class Container;

// Registers TravelStationSelectController lazily.
struct TravelStationSelectBinding
{
    static void dependencies(Container &container, AppContext &app);
};
