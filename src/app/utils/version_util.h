#pragma once

#include <QString>

// Versions as dotted numbers ("1.2.10" > "1.2.9"); a missing part counts as 0
// and a part that is not a number ends the comparison there.
namespace VersionUtil {

// Negative, zero or positive as `a` is older than, equal to or newer than `b`.
[[nodiscard]] int compare(const QString &a, const QString &b);
[[nodiscard]] inline bool isNewer(const QString &candidate, const QString &running)
{
    return compare(candidate, running) > 0;
}

} // namespace VersionUtil
