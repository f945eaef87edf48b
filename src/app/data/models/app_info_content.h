/*
 * Holds the update server's newest-version record as six optional fields, filled from a JSON
 * object by Records::read using the key-to-member table that fields() returns.
 */
#pragma once

#include "app/data/models/record.h"

// The update server's description of the newest app version.
struct AppInfoContent
{
    std::optional<QString> appStoreUrl;
    std::optional<QString> allowLowestVersion;
    std::optional<QString> description;
    std::optional<qint64> forceUpdate;
    std::optional<QString> version; // "<app version>.<build number>"
    std::optional<QString> downloadUrl;

    static const auto &fields()
    {
        using R = AppInfoContent;
        // A function-local static, so the table is built once, on the first call, and shared by
        // every later read.
        static const auto table = std::tuple{
            Records::field("appStoreUrl", &R::appStoreUrl),
            Records::field("allowLowestVersion", &R::allowLowestVersion),
            Records::field("description", &R::description),
            Records::field("forceUpdate", &R::forceUpdate),
            Records::field("version", &R::version),
            Records::field("downloadUrl", &R::downloadUrl),
        };
        return table;
    }
    [[nodiscard]] static AppInfoContent fromJson(const QJsonObject &json)
    {
        return Records::read<AppInfoContent>(json);
    }
    // Compares all six optional fields member by member.
    bool operator==(const AppInfoContent &) const = default;
};

STATION_RECORD_EXTERN(AppInfoContent);
