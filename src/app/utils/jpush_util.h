#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <optional>

class ApiClient;
class Navigator;
class PushClient;
class UserService;

// Push notifications: registers with the push service, keeps the
// registration id sent as "rid", and handles what the service delivers. One
// instance, built by the composition root.
class JpushUtil : public QObject
{
    Q_OBJECT

public:
    static constexpr auto channel = "theChannel";

    JpushUtil(PushClient *client, ApiClient *api, Navigator *navigator, UserService *users,
              QObject *parent = nullptr);

    // Installs the handlers, sets the service up with the build kind's app key,
    // asks for permission and for the registration id. Returns at once.
    void init();
    // Sets the app icon's badge to 0.
    void clearBadge();
    // The registration id once the service has given one.
    [[nodiscard]] std::optional<QString> pushRegistrationId() const;

    void onReceiveNotification(const QVariantMap &notification);
    void onReceiveMessage(const QVariantMap &message);
    // Loads the order a tapped notification is about and opens its detail page.
    void onOpenNotification(const QVariantMap &notification);

    // The order a tapped notification is about: the first of the ids in
    // extras/orderIds, trimmed, when it is a decimal number.
    [[nodiscard]] static std::optional<QString> orderIdOf(const QVariantMap &notification);

Q_SIGNALS:
    // A notification came in: today's counts may have changed (the dashboard reloads them).
    void notificationReceived();

private:
    QPointer<PushClient> m_client;
    QPointer<ApiClient> m_api;
    QPointer<Navigator> m_navigator;
    QPointer<UserService> m_users;
    // The token of the signed-in user, if any.
    [[nodiscard]] std::optional<QString> sessionToken() const;
    QPointer<QObject> m_handlers;
};
