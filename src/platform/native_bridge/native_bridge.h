#pragma once

#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QVariantMap>

Q_DECLARE_LOGGING_CATEGORY(lcBridge)

// The method channel "message_bridge" to the native half of the app. Calls are
// fire-and-forget. On the desktop the native half is this object itself: it
// keeps the signed-in pair in memory and never prints the token.
class NativeBridge : public QObject
{
    Q_OBJECT

public:
    static constexpr auto channelName = "message_bridge";

    explicit NativeBridge(QObject *parent = nullptr);

    // Sends {"uid", "token"} with the method "setLoginInfo".
    void setLoginInfo(const QString &uid, const QString &token);
    // Delivers one call on the channel; an unknown method is reported and dropped.
    void invokeMethod(const QString &method, const QVariantMap &arguments);

    // What the native half holds.
    [[nodiscard]] QString uid() const { return m_uid; }
    [[nodiscard]] QString token() const { return m_token; }

Q_SIGNALS:
    // The native half received a pair (the uid only: the token stays inside).
    void loginInfoReceived(const QString &uid);

private:
    QString m_uid;
    QString m_token;
};
