/*
 * Holds the shared services of API requests and answers host, reachability and push id from them,
 * each with its own fallback when a service is absent: the production host without Env, a platform
 * network check without Reachability, and no id without a push client.
 */
#include "app/utils/api_client.h"

#include "app/services/session.h"
#include "app/services/user_service.h"
#include "app/utils/common_util.h"
#include "env.h"
#include "platform/network/reachability.h"
#include "platform/push/push_client.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QUrl>

ApiClient::ApiClient(const Services &services, QObject *parent)
    : QObject(parent), m_network(services.network), m_env(services.env), m_userService(services.userService),
      m_reachability(services.reachability), m_commonUtil(services.commonUtil),
      m_pushClient(services.pushClient), m_session(services.session)
{}

QString ApiClient::apiHost() const
{
    return m_env ? m_env->apiHost() : apiHostFor(BuildKind::Production);
}

bool ApiClient::reaches(const QUrl &url) const
{
    if (m_reachability)
        return m_reachability->reaches(url);
    // Without a Reachability service, a loopback host always counts as reachable; for other hosts
    // only a Disconnected state blocks, so having no network information backend, or an Unknown
    // state, lets the request go out.
    if (Reachability::isLoopback(url.host()))
        return true;
    const QNetworkInformation *info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

std::optional<QString> ApiClient::pushRegistrationId() const
{
    return m_pushClient ? m_pushClient->registrationId() : std::nullopt;
}
