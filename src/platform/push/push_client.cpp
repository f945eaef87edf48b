/*
 * Plays the push service locally. A registration id is answered through a zero-delay timer once
 * both a setup and a service id exist, so whichever of setup() and requestRegistrationId() comes
 * last triggers the answer. The feed methods turn straight into signals.
 */
#include "platform/push/push_client.h"

#include <QTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPush, "station.push")

PushClient::PushClient(QObject *parent)
    : QObject(parent),
      // One id per installation run; the remote service would keep it for good.
      m_serviceId(QUuid::createUuid().toString(QUuid::Id128).left(19))
{}

void PushClient::setup(const Setup &setup)
{
    m_setup = setup;
    // A request made before setup was remembered and is answered here.
    if (m_registrationRequested)
        answerRegistration();
}

void PushClient::requestPermission(Permissions permissions)
{
    m_permissions |= permissions;
}

void PushClient::requestRegistrationId()
{
    m_registrationRequested = true;
    answerRegistration();
}

void PushClient::answerRegistration()
{
    // The service answers only a set-up client, and asynchronously.
    if (!m_setup || m_serviceId.isEmpty())
        return;
    // The id is copied now, so a later setServiceRegistrationId does not change this answer; a
    // repeated answer with the same id emits nothing.
    QTimer::singleShot(0, this, [this, id = m_serviceId] {
        if (m_registrationId == id)
            return;
        m_registrationId = id;
        Q_EMIT registrationIdReceived(id);
    });
}

void PushClient::setBadge(int badge)
{
    ++m_badgeSetCount;
    if (m_badge == badge)
        return;
    m_badge = badge;
    Q_EMIT badgeChanged(badge);
}

void PushClient::setServiceRegistrationId(const QString &id)
{
    m_serviceId = id;
}

void PushClient::deliverNotification(const QVariantMap &notification)
{
    Q_EMIT notificationReceived(notification);
}

void PushClient::openNotification(const QVariantMap &notification)
{
    Q_EMIT notificationOpened(notification);
}

void PushClient::deliverMessage(const QVariantMap &message)
{
    Q_EMIT messageReceived(message);
}
