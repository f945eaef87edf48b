#pragma once

#include <QString>

// What the platform's package information says about this build.
struct PackageInfo
{
    QString packageName;
    QString version;
    QString buildNumber;

    // This build's values (build settings).
    [[nodiscard]] static PackageInfo current();
};

// The device's hardware model identifier, the system's machine name
// ("iPhone14,2" on a phone, the architecture on a desktop).
[[nodiscard]] QString deviceModel();
