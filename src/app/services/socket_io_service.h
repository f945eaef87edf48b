#pragma once

#include "app/data/models/real_time_count_model.h"
#include "platform/socketio/socketio_client.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <optional>

class Env;
class UserService;

// The live order counters: one Socket.IO connection to the API server's
// "/user" namespace while a user is signed in. Each "order_count" event
// replaces `realTimeCount` as a whole.
class SocketIoService : public QObject
{
    Q_OBJECT

public:
    explicit SocketIoService(QObject *parent = nullptr);
    ~SocketIoService() override;

    // The API host is read from here at every startCon.
    void setEnv(Env *env) { m_env = env; }
    // A development build's console shows the counters that came.
    void setUserService(UserService *users);
    // The back-off of the sockets made from now on.
    void setReconnectOptions(const SocketIoClient::ReconnectOptions &options)
    {
        m_reconnectOptions = options;
    }

    // Counters back to zero; does not connect.
    void init();

    // Drops the current socket, whatever its state, and connects a new one
    // with the user's headers.
    void startCon(qint64 uid, const QString &token);
    // Closes the current socket's connection and opens it again (shop switch).
    Q_INVOKABLE void reconnect();
    // Closes the current socket's connection for good (logout, session end).
    Q_INVOKABLE void disconnect();

    [[nodiscard]] const RealTimeCountModel &realTimeCount() const { return m_realTimeCount; }
    // The dashboard's own reload replaces the counters too.
    void setRealTimeCount(const RealTimeCountModel &counts);
    // Rises with every change of the counters: a snapshot asked for at one
    // version replaces them only if nothing newer came in meanwhile.
    [[nodiscard]] quint64 countVersion() const { return m_countVersion; }
    // The counters of a snapshot asked for at `askedAt`; false when a live
    // event was newer.
    bool setSnapshot(const RealTimeCountModel &counts, quint64 askedAt);

    // The current socket; null before the first startCon.
    [[nodiscard]] SocketIoClient *socket() const { return m_socket; }

    // The counters of an "order_count" event's arguments: an object whose
    // counters are all numbers, or nothing (logged, without the counters).
    [[nodiscard]] static std::optional<RealTimeCountModel> readOrderCount(const QJsonArray &args);

Q_SIGNALS:
    void realTimeCountChanged();

private:
    void dropSocket();
    void onEvent(const QString &event, const QJsonArray &args);

    QPointer<Env> m_env;
    QPointer<UserService> m_users;
    SocketIoClient::ReconnectOptions m_reconnectOptions;
    QPointer<SocketIoClient> m_socket;
    RealTimeCountModel m_realTimeCount = RealTimeCountModel::zero();
    quint64 m_countVersion = 0;
};
