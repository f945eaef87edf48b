/*
 * Defines the seconds reader used for ArrangedUser's onlineSecondsOfDay and instantiates both
 * record types.
 */
#include "app/data/models/arrange_item.h"

#include <cmath>

std::optional<qint64> readWholeSeconds(const QJsonValue &seconds, const QJsonObject &)
{
    if (const std::optional<qint64> whole = Records::readInteger(seconds))
        return whole;
    if (!seconds.isDouble())
        return std::nullopt;
    // Cut toward zero, but only within range: converting anything else is undefined.
    const double cut = std::trunc(seconds.toDouble());
    constexpr double limit = 9223372036854775808.0; // 2^63
    // E.g. 3.9 gives 3 and -3.9 gives -3; NaN, infinities and 2^63 itself fall outside qint64 and
    // give nothing.
    if (!std::isfinite(cut) || cut >= limit || cut < -limit)
        return std::nullopt;
    return static_cast<qint64>(cut);
}

STATION_RECORD_INSTANTIATE(ArrangedUser);
STATION_RECORD_INSTANTIATE(ArrangeItem);
