/*
 * Reads the update server's answer into UpdateInfo and builds the paths and comparisons the
 * version check uses, plus the GET that fetches it. The server's base URL lives in one
 * function-local static, seeded from the build setting and overwritten by setServer, so each later
 * fetch uses the latest value.
 */
#include "app/modules/shared/update_check.h"

#include "app/utils/http_util.h"
#include "build_config.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

QString &serverValue()
{
    static QString value = QString::fromUtf8(BuildConfig::updateServer);
    return value;
}

} // namespace

UpdateInfo UpdateInfo::fromAnswer(const QVariantMap &answer)
{
    auto text = [&answer](const QString &key) -> std::optional<QString> {
        const QVariant value = answer.value(key);
        // A missing or null key becomes nullopt rather than empty text, so a present but empty
        // description still counts for shouldShowDialog.
        if (!value.isValid() || value.isNull())
            return std::nullopt;
        return value.toString();
    };
    UpdateInfo info;
    info.version = text(u"version"_s);
    info.description = text(u"description"_s);
    info.appStoreUrl = text(u"appStoreUrl"_s);
    bool ok = false;
    const qint64 force = answer.value(u"forceUpdate"_s).toLongLong(&ok);
    // Set only when the value converts to a number and is not null; otherwise forceUpdate stays
    // unset.
    if (ok && !answer.value(u"forceUpdate"_s).isNull())
        info.forceUpdate = force;
    return info;
}

namespace UpdateCheck {

QString server()
{
    return serverValue();
}

void setServer(const QString &baseUrl)
{
    serverValue() = baseUrl;
}

QString bundleId()
{
    return QString::fromUtf8(BuildConfig::bundleId);
}

QString runningVersion(const PackageInfo &package)
{
    return package.version + u'.' + package.buildNumber;
}

QString shellPath(const PackageInfo &package, std::optional<qint64> userId)
{
    // Example: package "p", version "1.2", build "3" and no user give
    // "/v/p/1.2.3/official/ios/null".
    return u"%1%2/%3/official/ios/%4"_s.arg(QString::fromLatin1(versionsPath), package.packageName,
                                            runningVersion(package),
                                            userId ? QString::number(*userId) : u"null"_s);
}

QString settingsPath(const PackageInfo &package, const QString &bundle)
{
    return QString::fromLatin1(versionsPath) + bundle + u'-' + runningVersion(package) + u"-official-"_s +
           u"ios"_s;
}

bool namesOtherVersion(const UpdateInfo &info, const PackageInfo &package)
{
    return info.version && *info.version != runningVersion(package);
}

bool shouldShowDialog(const UpdateInfo &info, const PackageInfo &package)
{
    return namesOtherVersion(info, package) && info.description;
}

void fetch(ApiClient *api, const QString &path, QObject *owner,
           std::function<void(const std::optional<UpdateInfo> &)> done)
{
    HttpUtil(api).get(server() + path, {}, owner, [done = std::move(done)](const HttpUtil::Answer &answer) {
        // An empty answer or any status other than updateSuccess reports nullopt, and the caller
        // gets no info.
        if (!answer || answer->value(u"status"_s).toInt() != ResultCode::updateSuccess) {
            done(std::nullopt);
            return;
        }
        done(UpdateInfo::fromAnswer(*answer));
    });
}

} // namespace UpdateCheck
