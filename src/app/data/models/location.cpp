/*
 * Instantiates Location's record code and reads a point from a page argument.
 */
#include "app/data/models/location.h"

#include "app/data/models/record_argument.h"

STATION_RECORD_INSTANTIATE(Location);

std::optional<Location> Location::fromArgument(const QVariant &value)
{
    std::optional<Location> point = recordArgument<Location>(value);
    // A point missing either coordinate is dropped as a whole.
    if (!point || !point->lat || !point->lng)
        return std::nullopt;
    return point;
}
