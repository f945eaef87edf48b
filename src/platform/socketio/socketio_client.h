#pragma once

#include "platform/socketio/backoff.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <functional>

Q_DECLARE_LOGGING_CATEGORY(lcSocket)

class QWebSocket;

namespace SocketIo {
struct Packet;
}

// A Socket.IO client for one namespace over the websocket transport. The
// namespace is the path of the URL ("http://host/user" is "/user" on host).
// After a loss the app did not ask for, it reconnects with back-off; a
// connection the app closed stays closed until open() is called again. A
// message over a megabyte ends the connection as a loss, unread.
class SocketIoClient : public QObject
{
    Q_OBJECT

public:
    enum class State { Disconnected, Connecting, Connected, Reconnecting };
    Q_ENUM(State)

    // Attempts go on until one succeeds or the app closes the socket.
    struct ReconnectOptions
    {
        int delayMs = 1000;
        int delayMaxMs = 5000;
        double jitter = 0.5;
    };

    struct Options
    {
        QUrl url;
        // Sent with the upgrade request, never logged (they carry the session).
        QList<QPair<QByteArray, QByteArray>> extraHeaders;
        ReconnectOptions reconnect;
        // Until the namespace is connected.
        int connectTimeoutMs = 20000;
    };

    using AckHandler = std::function<void(const QJsonArray &args)>;

    explicit SocketIoClient(Options options, QObject *parent = nullptr);
    ~SocketIoClient() override;

    // The websocket address of the Engine.IO endpoint behind `url`.
    [[nodiscard]] static QUrl engineUrl(const QUrl &url);

    // Starts connecting unless already connected or on the way.
    void open();
    // Closes for good: the server is told, no reconnection follows.
    void close();
    // Reconnects after a loss unless the app closed the socket or a
    // reconnection is already under way.
    void requestReconnect();

    // Sends an event; false when the namespace is not connected.
    bool emitEvent(const QString &event, const QJsonArray &args = {}, AckHandler ack = {});

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isConnected() const { return m_state == State::Connected; }
    [[nodiscard]] QString nsp() const { return m_nsp; }
    [[nodiscard]] QString sid() const { return m_sid; }
    [[nodiscard]] const Options &options() const { return m_options; }

Q_SIGNALS:
    void connected();
    // reason: "io client disconnect", "io server disconnect", "transport close",
    // "transport error", "ping timeout".
    void disconnected(const QString &reason);
    // The namespace refused us (its data), or an attempt failed (a text).
    void connectError(const QJsonValue &data);
    void reconnectAttempt(int attempt);
    void eventReceived(const QString &event, const QJsonArray &args);
    void stateChanged(SocketIoClient::State state);

private:
    void setState(State state);
    void startAttempt();
    void onTextFrame(const QString &frame);
    void onPacket(const SocketIo::Packet &packet);
    void sendEngine(const QString &frame);
    void sendPacket(const SocketIo::Packet &packet);
    // Ends the transport and reconnects unless the app closed it; `reason` goes
    // to connectError while connecting, as a text to disconnected after.
    void loseTransport(const QJsonValue &reason);
    void closeTransport();
    void scheduleReconnect();
    void resetPingWatchdog();

    Options m_options;
    QString m_nsp;
    QString m_sid;
    State m_state = State::Disconnected;
    bool m_closedByApp = false;
    bool m_engineOpen = false;
    int m_pingWindowMs = 0;

    QPointer<QWebSocket> m_ws;
    QTimer m_connectTimer;
    QTimer m_pingWatchdog;
    QTimer m_reconnectTimer;
    SocketIo::Backoff m_backoff;

    qint64 m_nextAckId = 0;
    QHash<qint64, AckHandler> m_acks;
};
