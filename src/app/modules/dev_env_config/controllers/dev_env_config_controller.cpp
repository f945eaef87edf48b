/*
 * Holds the development build's choice of API host and writes each choice straight into Env, so
 * later requests use it. The host list is fixed at construction from three build-config values,
 * and the selection starts on the development host, which onInit applies as the page opens. The
 * proxy flag and address are page state with change signals only, and openLogin leaves through the
 * navigator.
 */
#include "dev_env_config_controller.h"

#include "app/navigation/navigator.h"
#include "build_config.h"
#include "env.h"

#include <QDebug>

using namespace Qt::StringLiterals;

// The host list keeps this order: LAN host, development host, production host.
DevEnvConfigController::DevEnvConfigController(QObject *parent)
    : PageController(parent), m_hostList{QString::fromUtf8(BuildConfig::devLanHost),
                                         QString::fromUtf8(BuildConfig::apiHostDev),
                                         QString::fromUtf8(BuildConfig::apiHostProd)},
      m_selectedHost(apiHostFor(BuildKind::Development)),
      m_proxyAddress(QString::fromUtf8(BuildConfig::devProxy))
{}

void DevEnvConfigController::onInit(const QVariantMap &)
{
    // Opening the page already switches to the development host.
    if (env())
        env()->setApiHost(m_selectedHost);
}

void DevEnvConfigController::selectHost(const QString &host)
{
    // Env is written before the equality check, so choosing the already selected host still sets
    // it on Env; only the signal is skipped.
    if (env())
        env()->setApiHost(host);
    if (m_selectedHost == host)
        return;
    m_selectedHost = host;
    Q_EMIT selectedHostChanged();
}

void DevEnvConfigController::setProxy(bool proxy)
{
    if (m_isProxy == proxy)
        return;
    m_isProxy = proxy;
    Q_EMIT isProxyChanged();
}

void DevEnvConfigController::setProxyAddress(const QString &address)
{
    if (m_proxyAddress == address)
        return;
    m_proxyAddress = address;
    qInfo().noquote() << u"----------------"_s + address;
    Q_EMIT proxyAddressChanged();
}

void DevEnvConfigController::openLogin()
{
    if (navigator())
        navigator()->to(Page::Login);
}
