#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

class AppContext;

// Push notifications: registers with the push service, keeps the
// registration id sent as "rid", and handles what the service delivers.
// Works on the current AppContext's push client.
class JpushUtil
{
public:
    static constexpr auto channel = "theChannel";

    // Installs the handlers, sets the service up with the build kind's app key,
    // asks for permission and for the registration id. Returns at once.
    static void init();
    // Sets the app icon's badge to 0.
    static void clearBadge();
    // The registration id once the service has given one.
    [[nodiscard]] static std::optional<QString> pushRegistrationId();

    static void onReceiveNotification(const QVariantMap &notification);
    static void onReceiveMessage(const QVariantMap &message);
    static void onOpenNotification(const QVariantMap &notification);

    // The order a tapped notification is about: the first of the ids in
    // extras/orderIds, trimmed, when it is a decimal number.
    [[nodiscard]] static std::optional<QString> orderIdOf(const QVariantMap &notification);
};
