#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcPush)

// The push service's client. This machine has no remote push service: the
// registration id and the notifications come from a local source (the feed
// methods below), which tests and development tools drive.
class PushClient : public QObject
{
    Q_OBJECT

public:
    enum Permission { Alert = 0x1, Sound = 0x2, Badge = 0x4 };
    Q_DECLARE_FLAGS(Permissions, Permission)

    struct Setup
    {
        QString appKey;
        QString channel;
        bool production = true;
        bool debug = false;
    };

    explicit PushClient(QObject *parent = nullptr);

    void setup(const Setup &setup);
    [[nodiscard]] std::optional<Setup> currentSetup() const { return m_setup; }

    void requestPermission(Permissions permissions);
    [[nodiscard]] Permissions requestedPermissions() const { return m_permissions; }

    // Asks the service for this installation's id; registrationIdReceived
    // follows (later, never from inside this call) once the service has one.
    void requestRegistrationId();
    // The id the service handed out; absent until it answered.
    [[nodiscard]] std::optional<QString> registrationId() const { return m_registrationId; }

    void setBadge(int badge);
    [[nodiscard]] int badge() const { return m_badge; }
    // How often the badge was set, also to the value it had.
    [[nodiscard]] int badgeSetCount() const { return m_badgeSetCount; }

    // The local source.
    // The id the service gives this installation; empty: the service never answers.
    void setServiceRegistrationId(const QString &id);
    // A notification arriving while the app runs.
    void deliverNotification(const QVariantMap &notification);
    // The user tapping a notification.
    void openNotification(const QVariantMap &notification);
    // A custom (in-app) message.
    void deliverMessage(const QVariantMap &message);

Q_SIGNALS:
    void registrationIdReceived(const QString &id);
    void notificationReceived(const QVariantMap &notification);
    void notificationOpened(const QVariantMap &notification);
    void messageReceived(const QVariantMap &message);
    void badgeChanged(int badge);

private:
    void answerRegistration();

    std::optional<Setup> m_setup;
    Permissions m_permissions;
    QString m_serviceId;
    std::optional<QString> m_registrationId;
    bool m_registrationRequested = false;
    int m_badge = 0;
    int m_badgeSetCount = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(PushClient::Permissions)
