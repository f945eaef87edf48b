#pragma once

#include "platform/device/device_info.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <optional>

class ApiClient;

// The fields of the update server's answer the check reads.
struct UpdateInfo
{
    std::optional<QString> version;
    std::optional<QString> description;
    std::optional<qint64> forceUpdate;
    std::optional<QString> appStoreUrl;

    [[nodiscard]] static UpdateInfo fromAnswer(const QVariantMap &answer);
};

// The version check shared by the main tab (which shows the update dialog)
// and the settings page (which marks a new version).
namespace UpdateCheck {

// The update server's base URL; a build setting, replaceable for tests.
[[nodiscard]] QString server();
void setServer(const QString &baseUrl);

// The folder of the update server's version answers, which both paths below start with.
inline constexpr auto versionsPath = "/v/";
// "/v/<package>/<version>.<build>/official/ios/<user id or null>"
[[nodiscard]] QString shellPath(const PackageInfo &package, std::optional<qint64> userId);
// "/v/<bundle id>-<version>.<build>-official-ios"
[[nodiscard]] QString settingsPath(const PackageInfo &package, const QString &bundleId);
// The production bundle identifier (a build setting).
[[nodiscard]] QString bundleId();

// "<version>.<build>", the text the server's version is compared with.
[[nodiscard]] QString runningVersion(const PackageInfo &package);
// Whether the answer names a version other than the running one, compared as
// texts: an older one counts as much as a newer one (the server may roll back);
// an answer without a version names none.
[[nodiscard]] bool namesOtherVersion(const UpdateInfo &info, const PackageInfo &package);
// Whether the dialog opens for this answer: another version, with a description.
[[nodiscard]] bool shouldShowDialog(const UpdateInfo &info, const PackageInfo &package);

// GETs `path` on the update server (no overlay); `done` receives the answer
// when the server said 200, nullopt otherwise. Bound to `owner`'s lifetime.
void fetch(ApiClient *api, const QString &path, QObject *owner,
           std::function<void(const std::optional<UpdateInfo> &)> done);

} // namespace UpdateCheck
