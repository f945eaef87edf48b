#pragma once

#include "platform/mqtt/mqtt_link.h"
#include "platform/socketio/backoff.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcMqtt)

struct mosquitto;
struct mosquitto_message;
class QSocketNotifier;

// An MQTT 3.1.1 client on libmosquitto, driven from the Qt event loop (socket
// notifiers and a timer for the library's housekeeping; no thread).
//
// Every connection starts on a fresh libmosquitto handle: a message that was
// not acknowledged when a connection dropped is never sent on the next one,
// and nothing published while disconnected is queued. With automatic
// reconnection on, a failed attempt or a lost connection is followed by a new
// attempt after a back-off delay (0.5 s doubling to 5 s); the subscriptions
// are sent again on every connect (the session is clean). A broker that
// refuses the login (CONNACK 4, bad user name or password, or 5, not
// authorised) is not asked again until connectToBroker(): the same login
// would only be refused again.
//
// Signals may be emitted from inside publish(), subscribe() or a socket
// event; a receiver that wants to delete the client uses deleteLater().
class MqttClient : public QObject
{
    Q_OBJECT

public:
    enum class State { Disconnected, Connecting, Connected, Disconnecting };
    Q_ENUM(State)

    struct Will
    {
        QString topic;
        QByteArray payload;
        int qos = 0;
        bool retain = false;
    };

    struct Credentials
    {
        QString username;
        QString password;
    };

    // CONNACK return codes that end automatic reconnection.
    static constexpr int badCredentials = 4;
    static constexpr int notAuthorised = 5;

    struct Options
    {
        // libmosquitto sends no keep-alive below 5 s (it refuses the connect).
        int keepAliveSeconds = 20;
        int reconnectMinMs = 500;
        int reconnectMaxMs = 5000;
        // An attempt without an answer from the broker is given up after this.
        int connectTimeoutMs = 10000;
        // Builds the will of each connect message; empty for none.
        std::function<Will()> will;
        // Builds the client identifier of each connect message; empty lets the
        // library choose one.
        std::function<QString()> clientId;
        // The login of each connect message, asked for again before every
        // attempt (a session's token changes when its user signs in again);
        // empty keeps the link's. An empty user name connects without one.
        std::function<Credentials()> credentials;
    };

    explicit MqttClient(MqttLink link, QObject *parent = nullptr);
    MqttClient(MqttLink link, Options options, QObject *parent = nullptr);
    ~MqttClient() override;

    [[nodiscard]] const Options &options() const { return m_options; }
    void setOptions(Options options) { m_options = std::move(options); }

    // Whether failed attempts and lost connections are followed by new attempts.
    void setAutoReconnect(bool on);
    [[nodiscard]] bool autoReconnect() const { return m_autoReconnect; }

    // Starts an attempt unless connected or one is under way.
    void connectToBroker();
    // The app's own disconnect: no new attempt follows until connectToBroker().
    // What is in flight is answered first (for at most 1 s), so that the
    // broker reads our DISCONNECT and keeps the will to itself.
    void disconnectFromBroker();
    // Gives the connection up at once, as a lost link: no DISCONNECT (so the
    // broker publishes the will), unsent data discarded with a reset, and a
    // new attempt as after any lost connection.
    void dropConnection();

    // Remembered and sent on this and every later connect.
    void subscribe(const QString &topic, int qos);

    // Sends a message (never retained). Returns an id that published() reports
    // once the message is through (sent for QoS 0, acknowledged for 1, complete
    // for 2), or nothing when there is no connection or the library refused it.
    std::optional<qint64> publish(const QString &topic, const QByteArray &payload, int qos);

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool isConnected() const { return m_state == State::Connected; }
    // Attempts started since the last successful connect (or since the first).
    [[nodiscard]] int attempts() const { return m_attempts; }
    // The identifier of the last connect message.
    [[nodiscard]] QString clientId() const { return m_clientId; }

Q_SIGNALS:
    void connected();
    // A connection ended or an attempt failed; byApp when disconnectFromBroker() ended it.
    void disconnected(bool byApp);
    // The broker answered the connect with this CONNACK return code (not 0);
    // disconnected() follows.
    void refused(int returnCode);
    void subscribed(const QString &topic);
    void published(qint64 id);
    void messageReceived(const QString &topic, const QByteArray &payload);

private:
    enum class EventKind { Connect, Disconnect, Subscribe, Publish, Message };
    struct Event
    {
        EventKind kind;
        int code = 0;
        QString topic;
        QByteArray payload;
    };

    void startAttempt();
    void failAttempt(const QString &why);
    void lose(bool byApp);
    void scheduleReconnect();
    void destroyHandle();
    void makeNotifiers();
    void dropNotifiers();
    void afterLoop(int rc);
    void updateWriteNotifier();
    void dispatch();
    void sendSubscription(const QString &topic, int qos);
    void sendDisconnect();
    // Disconnecting once nothing is in flight any more.
    void disconnectWhenSettled();

    static void onConnect(mosquitto *, void *self, int rc);
    static void onDisconnect(mosquitto *, void *self, int rc);
    static void onSubscribe(mosquitto *, void *self, int mid, int count, const int *granted);
    static void onPublish(mosquitto *, void *self, int mid);
    static void onMessage(mosquitto *, void *self, const mosquitto_message *message);

    MqttLink m_link;
    Options m_options;
    mosquitto *m_mosq = nullptr;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer m_miscTimer;
    QTimer m_reconnectTimer;
    QTimer m_connectTimer;
    QTimer m_disconnectTimer;
    SocketIo::Backoff m_backoff;
    State m_state = State::Disconnected;
    bool m_autoReconnect = false;
    bool m_dispatching = false;
    bool m_disconnectSent = false;
    int m_attempts = 0;
    QString m_clientId;

    QList<QPair<QString, int>> m_subscriptions;
    QHash<int, QString> m_pendingSubscriptions; // by message id of this handle
    QHash<int, qint64> m_pendingPublishes;      // message id of this handle -> our id
    qint64 m_nextPublishId = 1;
    QList<Event> m_events;
};
