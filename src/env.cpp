/*
 * Chooses per-build settings from BuildConfig by build kind and holds the process-wide Env values.
 * The kind comes from the package name, and each *For function picks the development or production
 * constant for that kind. Env's setters signal only on a real change.
 */
#include "env.h"

#include "build_config.h"

using namespace Qt::StringLiterals;

BuildKind buildKindFor(const QString &packageName)
{
    // Example: "app.dev" gives Development. "app.Dev" or an empty name gives Production.
    return packageName.endsWith(u".dev"_s) ? BuildKind::Development : BuildKind::Production;
}

BuildKind builtKind()
{
    return buildKindFor(QString::fromUtf8(BuildConfig::packageName));
}

QString apiHostFor(BuildKind kind)
{
    QString host = QString::fromUtf8(kind == BuildKind::Development ? BuildConfig::apiHostDev
                                                                    : BuildConfig::apiHostProd);
    // Trailing slashes are stripped so paths starting with '/' can be appended. A host ending in
    // "//" comes back with none.
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

QString sentryDsnFor(BuildKind kind)
{
    return QString::fromUtf8(kind == BuildKind::Development ? BuildConfig::sentryDsnDev
                                                            : BuildConfig::sentryDsnProd);
}

QString pushAppKeyFor(BuildKind kind)
{
    return QString::fromUtf8(kind == BuildKind::Development ? BuildConfig::pushAppKeyDev
                                                            : BuildConfig::pushAppKeyProd);
}

Env::Env(QObject *parent)
    : QObject(parent), m_mqttLink(MqttLink::fromBuildSettings(builtKind() == BuildKind::Development))
{}

void Env::setEnv(const QString &host)
{
    // Only the API host changes; a call without an argument resets it to the production host.
    setApiHost(host);
}

void Env::setApiHost(const QString &host)
{
    if (m_apiHost == host)
        return;
    m_apiHost = host;
    Q_EMIT apiHostChanged();
}

void Env::setVehicleEnabled(bool enabled)
{
    if (m_vehicleEnabled == enabled)
        return;
    m_vehicleEnabled = enabled;
    Q_EMIT isVehicleEnabledChanged();
}
