#include "platform/network/reachability.h"

#include <QNetworkInformation>

Reachability::Reachability(QObject *parent) : QObject(parent)
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
}

bool Reachability::hasNetwork() const
{
    if (m_override)
        return *m_override;
    const QNetworkInformation *info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
