/*
 * Answers whether the network is usable by asking Qt's network information backend, which is
 * loaded on the first question; a pinned override skips the backend entirely, and loopback hosts
 * count as reachable either way.
 */
#include "platform/network/reachability.h"

#include <QHostAddress>
#include <QNetworkInformation>

using namespace Qt::StringLiterals;

Reachability::Reachability(QObject *parent) : QObject(parent) {}

void Reachability::loadBackend() const
{
    if (m_loaded)
        return;
    // Set before loading, so only one attempt is made even when no backend loads.
    m_loaded = true;
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
}

bool Reachability::hasNetwork() const
{
    if (m_override)
        return *m_override;
    loadBackend();
    const QNetworkInformation *info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

bool Reachability::reaches(const QUrl &url) const
{
    return isLoopback(url.host()) || hasNetwork();
}

bool Reachability::isLoopback(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}
