/*
 * Builds the update server's request paths from the running package, decides whether an answer
 * names a newer version worth a dialog, and fetches that answer. The base URL starts from the
 * build config and setServer can replace it. fetch appends a path from shellPath or settingsPath
 * and passes the parsed answer, or nothing, to the callback.
 */
#include "app/utils/update_check.h"

#include "app/utils/http_util.h"
#include "app/utils/version_util.h"
#include "build_config.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// A function-local static builds its value on first use, and setServer writes through the returned
// reference.
QString &serverValue()
{
    static QString value = QString::fromUtf8(BuildConfig::updateServer);
    return value;
}

} // namespace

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
    return u"/v/"_s + package.packageName + u'/' + runningVersion(package) + u"/official/"_s + u"ios"_s + u'/'
        + (userId ? QString::number(*userId) : u"null"_s);
}

QString settingsPath(const PackageInfo &package, const QString &bundle)
{
    return u"/v/"_s + bundle + u'-' + runningVersion(package) + u"-official-"_s + u"ios"_s;
}

bool isNewer(const AppInfoContent &info, const PackageInfo &package)
{
    return info.version && VersionUtil::isNewer(*info.version, runningVersion(package));
}

bool shouldShowDialog(const AppInfoContent &info, const PackageInfo &package)
{
    // An equal or older version, or an answer without a description, shows no dialog.
    return isNewer(info, package) && info.description;
}

bool isOpenableStoreUrl(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == u"itms-apps"_s)
        return true;
    return url.scheme() == u"https"_s && !url.host().isEmpty();
}

void fetch(AppContext *context, const QString &path, QObject *owner,
           std::function<void(const std::optional<AppInfoContent> &)> done)
{
    HttpUtil(context).get(server() + path, {}, owner, [done = std::move(done)](const HttpUtil::Answer &answer) {
        // A failed request and a status other than updateSuccess both reach the callback as
        // nullopt.
        if (!answer || answer->value(u"status"_s).toInt() != ResultCode::updateSuccess) {
            done(std::nullopt);
            return;
        }
        done(AppInfoContent::fromJson(QJsonObject::fromVariantMap(*answer)));
    });
}

} // namespace UpdateCheck
