#pragma once

#include "app/widgets/remote_control_cmd.pb.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcRemote)

class MqttClient;
class TickSource;

// One remote-driving session with one vehicle over MQTT: every tick (100 ms)
// it publishes a RemoteControlCommand to the vehicle, at the start and at the
// end it switches the vehicle's safety function with a pair of safety
// messages, and it reads the vehicle's state messages to learn whether the
// takeover holds.
//
// Ticks: tick 1 sends the safety-off pair; ticks 6 to 29 send braking
// commands; from tick 30 on the commands follow the inputs. At tick 50 the
// vehicle must report mode 5 ("远程接管"), or the session leaves. Ticks are
// counted as they fire and go on while the link is down (commands due then
// are counted but not sent); every connection after the first starts them
// again from 1, so a reconnected session runs the warm-up and the takeover
// check again (the sequence number, the exit count and the rest go on). The
// vehicle's state is retained on the broker and the subscription is renewed
// on every connection: a vehicle that stopped itself while the link was down
// says so at once, and the session ends at that takeover check. An exit
// count under way goes on across a reconnection instead.
//
// The link fails safe:
// - the connect message's will is the safety-on message on the vehicle's
//   safety topic, so a phone that dies or goes silent mid-drive leaves the
//   vehicle with its safety function on once the broker gives it up;
// - the connect message's client identifier ends in a random 64-bit number:
//   a broker drops the older of two connections with one identifier, so a
//   guessable one would let any login cut the driver's connection;
// - at most two commands are unacknowledged: a command due while two are
//   outstanding is built (its sequence number advances) but not sent, so a
//   stalled link never delivers a burst of stale commands when it recovers;
//   no acknowledgement for 1 s while commands are due counts as a lost link
//   (the connection is dropped with its backlog and made again). Safety
//   messages and the way out's READY commands are outside the limit;
// - a broker that refuses the login (CONNACK 4 or 5: the session's token was
//   replaced or revoked, and the server stopped the vehicle before it took
//   the login away) ends the session with "遥控连接被拒绝"; other failures
//   are retried, each attempt with the login the client reads then.
// The vehicle does not rely on the phone alone: it drops a command that is
// late or numbered no higher than the last, and stops by itself once no
// fresh command came for 500 ms.
//
// Ways out, each ending in closed() exactly once:
// - the exit count: after requestExit() or stop() five ticks of READY
//   commands with the parking brake, then the safety-on pair;
// - the takeover check at tick 50, mode 4 after tick 50, close() (the page
//   closes or the app comes back): one READY command, then the safety-on pair;
// - another phone holds the vehicle (mode 5 with another client number, or
//   with none): nothing more is sent;
// - leaving while the link is down after the vehicle was sent anything: the
//   toast "退出中...", then up to 5 s of reconnecting to deliver one READY
//   command and the safety-on pair; before anything was sent: at once,
//   nothing sent.
// The safety-on pair is waited for (at most 2 s) before the client
// disconnects: a QoS 2 message sent just before a disconnect is lost.
//
// The page owns the session and keeps it until closed() (close() only starts
// the way out).
class RemoteControlSession : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the remote-control page")
    Q_PROPERTY(QString stateMode READ stateMode NOTIFY stateModeChanged)
    Q_PROPERTY(bool safetyEnabled READ safetyEnabled WRITE setSafetyEnabled NOTIFY safetyEnabledChanged)
    Q_PROPERTY(double steerInput READ steerInput WRITE setSteerInput NOTIFY inputsChanged)
    Q_PROPERTY(double driveInput READ driveInput WRITE setDriveInput NOTIFY inputsChanged)
    Q_PROPERTY(bool exitRequested READ exitRequested NOTIFY exitRequestedChanged)

public:
    using Command = apollo::remote_control::proto::RemoteControlCommand;
    // Epoch milliseconds.
    using Clock = std::function<qint64()>;

    static constexpr int tickIntervalMs = 100;
    static constexpr int firstCommandTick = 6;
    static constexpr int drivingTick = 30;
    static constexpr int takeoverCheckTick = 50;
    static constexpr int exitTickCount = 5;
    static constexpr int safetyDeliveryMs = 2000;
    // How long a session that leaves while the link is down tries to reach the vehicle.
    static constexpr int exitReconnectMs = 5000;
    // ... trying again this often, not at the client's back-off, which would
    // leave the last seconds of that time without an attempt.
    static constexpr int exitRetryMs = 250;
    // The shortest keep-alive libmosquitto sends.
    static constexpr int keepAliveSeconds = 5;
    static constexpr int maxUnacknowledgedCommands = 2;
    static constexpr int commandAckTimeoutMs = 1000;
    static constexpr qint64 remoteTakeoverMode = 5;
    static constexpr qint64 onSiteTakeoverMode = 4;

    // The client, tick source and clock are not owned; the clock defaults to the system's.
    RemoteControlSession(MqttClient *client, TickSource *ticks, Clock clock = {}, QObject *parent = nullptr);
    ~RemoteControlSession() override;

    // Before start().
    void setVehicleId(qint64 id) { m_vehicleId = id; }
    void setUserId(qint64 id) { m_userId = id; }

    // "remote_control_command_" and the others end in vehicle id + 5, at least three digits.
    [[nodiscard]] static QString topicSuffix(qint64 vehicleId);
    // The text shown for a reported driving mode.
    [[nodiscard]] static QString modeText(qint64 drivingMode);
    // {"cmd_type":N,"cmd":"1"|"0","time":ms}, compact, in this key order.
    [[nodiscard]] static QByteArray safetyMessage(int cmdType, bool on, qint64 timeMs);

    // Builds topics, client number and the command, and connects (with
    // automatic reconnection); ticks start with the first connection.
    Q_INVOKABLE void start();
    // The exit button: the toast "退出中..." and the exit count.
    Q_INVOKABLE void requestExit();
    // Inputs to 0, safety on, exit count (the page's answer to the app going to the background).
    Q_INVOKABLE void stop();
    // Leaves now: the page closed, or the page's answer to the app coming back.
    Q_INVOKABLE void close();
    Q_INVOKABLE void toggleSafety() { setSafetyEnabled(!m_safetyEnabled); }

    // Updates the command from the inputs and publishes it (sent only while
    // connected and fewer than two commands are unacknowledged).
    void computeCommand(double steer, double drive);
    // Publishes the pair of safety messages (cmd_type 11, then 2); the ids of those sent.
    QList<qint64> enableSafetyFunc(bool on);

    [[nodiscard]] QString stateMode() const { return m_stateMode; }
    [[nodiscard]] bool safetyEnabled() const { return m_safetyEnabled; }
    void setSafetyEnabled(bool on);
    [[nodiscard]] double steerInput() const { return m_steerInput; }
    void setSteerInput(double steer);
    [[nodiscard]] double driveInput() const { return m_driveInput; }
    void setDriveInput(double drive);
    [[nodiscard]] bool exitRequested() const { return m_exitRequested; }
    [[nodiscard]] bool isClosed() const { return m_closed; }
    [[nodiscard]] bool isLeaving() const { return m_leaving; }

    [[nodiscard]] int tickCount() const { return m_tick; }
    [[nodiscard]] int exitTicks() const { return m_exitTicks; }
    [[nodiscard]] std::optional<qint64> currentState() const { return m_currentState; }
    [[nodiscard]] qint64 clientId() const { return m_clientId; }
    [[nodiscard]] QString pubTopic() const { return m_pubTopic; }
    [[nodiscard]] QString stateTopic() const { return m_stateTopic; }
    [[nodiscard]] QString safetyTopic() const { return m_safetyTopic; }
    [[nodiscard]] const Command &command() const { return m_command; }

Q_SIGNALS:
    void stateModeChanged();
    void safetyEnabledChanged();
    void inputsChanged();
    void exitRequestedChanged();
    // A short toast for the page to show.
    void toast(const QString &text);
    // The session is over: the page closes. Emitted once.
    void closed();

private:
    enum class Leave { Quietly, SafetyOn, ExitCommandAndSafetyOn };

    void onConnected();
    void onDisconnected(bool byApp);
    void onRefused(int returnCode);
    void onPublished(qint64 id);
    // Sends a command unless two are outstanding; a link silent for too long is dropped.
    void sendCommand(const QByteArray &payload);
    // The way out once connected: one READY command (unless the exit count
    // just sent its own), then the safety-on pair.
    void deliverExit();
    // Leaving with the link down: reconnect for a while to reach the vehicle.
    void awaitLinkToExit();
    void showExitToast();
    void onTick();
    void onStateMessage(const QString &topic, const QByteArray &payload);
    void markExit();
    void leave(Leave how);
    void finish();

    QPointer<MqttClient> m_client;
    QPointer<TickSource> m_ticks;
    Clock m_clock;

    qint64 m_vehicleId = 0;
    qint64 m_userId = 0;
    Command m_command;
    QString m_pubTopic;
    QString m_stateTopic;
    QString m_safetyTopic;
    qint64 m_clientId = 0;

    bool m_started = false;
    bool m_exitRequested = false;
    bool m_leaving = false;
    bool m_closed = false;
    double m_brakeInput = 0;
    double m_steerInput = 0;
    double m_driveInput = 0;
    bool m_safetyEnabled = false;
    int m_tick = 0;
    int m_exitTicks = 0;
    std::optional<qint64> m_currentState;
    QString m_stateMode = QStringLiteral("UNKNOWN");

    // Anything sent to the vehicle (the safety-off pair, a command): leaving
    // must then switch its safety function back on.
    bool m_vehicleAsked = false;
    bool m_exitToastShown = false;
    // Leaving, waiting for the link to deliver the READY command and the pair.
    bool m_exitUndelivered = false;
    bool m_exitCommandSent = false;

    // Commands of this connection not yet acknowledged, oldest first, with
    // when each was sent (on a monotonic clock: a clock set forward must not
    // look like a silent link).
    struct Unacknowledged
    {
        qint64 id = 0;
        qint64 sentMs = 0;
    };
    QList<Unacknowledged> m_unacknowledged;
    QElapsedTimer m_linkClock;

    // The safety-on pair still on its way while leaving.
    QList<qint64> m_pendingSafety;
    QTimer m_deliveryTimer;
    QTimer m_exitReconnectTimer;
    QTimer m_exitRetryTimer;
};
