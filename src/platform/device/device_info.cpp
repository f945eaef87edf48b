/*
 * Reports this build's package values and the machine name of the host.
 */
#include "platform/device/device_info.h"

#include "build_config.h"

#include <QSysInfo>

#include <sys/utsname.h>

PackageInfo PackageInfo::current()
{
    return {QString::fromUtf8(BuildConfig::packageName), QString::fromUtf8(BuildConfig::appVersion),
            QString::fromUtf8(BuildConfig::buildNumber)};
}

QString deviceModel()
{
    utsname info{};
    // If uname() fails, the CPU architecture stands in for the model.
    if (uname(&info) == 0)
        return QString::fromLocal8Bit(info.machine);
    return QSysInfo::currentCpuArchitecture();
}
