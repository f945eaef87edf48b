/*
 * Runs one remote-control session of a vehicle over MQTT. start names the vehicle's command, state
 * and safety topics, sets the client's keep-alive, will and client id, and connects. Each new
 * connection restarts the TickSource: its ticks first publish the safety-off pair, then braking
 * zero commands, then protobuf commands built from the clamped steer and drive inputs. State
 * messages and a check at takeoverCheckTick decide whether this phone really holds the remote
 * takeover. The ways out converge on leave, which can send a READY command and the safety-on pair,
 * reconnecting if needed, and waits for their acknowledgements. Every ending reaches finish, which
 * disconnects and emits closed.
 */
#include "app/modules/vehicle_control/controllers/remote_control_session.h"

#include "app/modules/vehicle_control/controllers/tick_source.h"
#include "app/modules/vehicle_control/controllers/vehicle_state_message.h"
#include "platform/mqtt/mqtt_client.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

// The per-tick "init" line is debug output, off unless asked for (QT_LOGGING_RULES).
Q_LOGGING_CATEGORY(lcRemote, "station.remote", QtInfoMsg)

namespace {
// Commands and the safety pair use acknowledged QoS levels. The client's published signal for
// their ids is what onPublished counts as delivery.
constexpr int commandQos = 1;
constexpr int safetyQos = 2;
constexpr int stateQos = 0;
constexpr int willQos = 1;

// Non-finite input reads as 0, and anything else is held to [-1, 1]. For example, 1.7 gives 1 and
// NaN gives 0.
double clampInput(double value)
{
    return std::isfinite(value) ? std::clamp(value, -1.0, 1.0) : 0.0;
}
} // namespace

// Without a clock, the session uses wall time in milliseconds since the epoch. A given clock sets
// every timestamp and client id instead.
RemoteControlSession::RemoteControlSession(MqttClient *client, TickSource *ticks, Clock clock,
                                           QObject *parent)
    : QObject(parent), m_client(client), m_ticks(ticks),
      m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
    // sentMs of each unacknowledged command is counted on this clock from construction.
    m_linkClock.start();
    // The safety-on pair of the way out has safetyDeliveryMs to be acknowledged. After that, the
    // session ends without it.
    m_deliveryTimer.setSingleShot(true);
    connect(&m_deliveryTimer, &QTimer::timeout, this, [this] {
        qCWarning(lcRemote) << "safety messages not confirmed in time";
        finish();
    });
    // A coarse timer may fire a twentieth early.
    m_exitReconnectTimer.setTimerType(Qt::PreciseTimer);
    m_exitReconnectTimer.setSingleShot(true);
    // Fires once, exitReconnectMs after the first wait for a link. If the exit was delivered in
    // the meantime, it does nothing.
    connect(&m_exitReconnectTimer, &QTimer::timeout, this, [this] {
        if (!m_exitUndelivered)
            return;
        qCWarning(lcRemote) << "the vehicle could not be reached to leave it safe";
        finish();
    });
    m_exitRetryTimer.setInterval(exitRetryMs);
    // While the exit waits, the session asks a disconnected client to connect again every
    // exitRetryMs, alongside the client's own auto-reconnect.
    connect(&m_exitRetryTimer, &QTimer::timeout, this, [this] {
        if (m_exitUndelivered && m_client && m_client->state() == MqttClient::State::Disconnected)
            m_client->connectToBroker();
    });
    // Without a TickSource, no tick ever sends a command. Without a client, start does nothing.
    if (m_ticks)
        connect(m_ticks, &TickSource::fired, this, &RemoteControlSession::onTick);
    if (m_client) {
        connect(m_client, &MqttClient::connected, this, &RemoteControlSession::onConnected);
        connect(m_client, &MqttClient::disconnected, this, &RemoteControlSession::onDisconnected);
        connect(m_client, &MqttClient::refused, this, &RemoteControlSession::onRefused);
        connect(m_client, &MqttClient::published, this, &RemoteControlSession::onPublished);
        connect(m_client, &MqttClient::messageReceived, this, &RemoteControlSession::onStateMessage);
        connect(m_client, &MqttClient::subscribed, this,
                [](const QString &topic) { qCInfo(lcRemote).noquote() << u"订阅成功: "_s + topic; });
    }
}

// The TickSource is only stopped here, not deleted.
RemoteControlSession::~RemoteControlSession()
{
    if (m_ticks)
        m_ticks->stop();
}

// Adds 5 to the vehicle id and zero-pads to at least three digits. Id 7 gives "012", and id 1000
// gives "1005".
QString RemoteControlSession::topicSuffix(qint64 vehicleId)
{
    return QString::number(vehicleId + 5).rightJustified(3, u'0');
}

// Any other value, negative ones included, reads "UNKNOWN". onStateMessage treats that text like
// any other mode name.
QString RemoteControlSession::modeText(qint64 drivingMode)
{
    switch (drivingMode) {
    case 0:
        return u"准备状态"_s;
    case 1:
        return u"自动驾驶"_s;
    case 2:
        return u"仅转向"_s;
    case 3:
        return u"仅速度"_s;
    case 4:
        return u"现场接管"_s;
    case 5:
        return u"远程接管"_s;
    case 6:
        return u"安全接管"_s;
    case 7:
        return u"紧急模式"_s;
    default:
        return u"UNKNOWN"_s;
    }
}

// Builds the JSON by hand, with cmd as a string and the other fields as numbers. For example,
// safetyMessage(11, true, 1700) gives {"cmd_type":11,"cmd":"1","time":1700}.
QByteArray RemoteControlSession::safetyMessage(int cmdType, bool on, qint64 timeMs)
{
    return "{\"cmd_type\":" + QByteArray::number(cmdType) + ",\"cmd\":\"" + (on ? "1" : "0") +
           "\",\"time\":" + QByteArray::number(timeMs) + "}";
}

void RemoteControlSession::start()
{
    // Only the first call with a client does anything. m_vehicleId and m_userId are read here, so
    // only values set before this call take effect.
    if (m_started || !m_client)
        return;
    m_started = true;
    const QString suffix = topicSuffix(m_vehicleId);
    m_pubTopic = u"remote_control_command_"_s + suffix;
    m_stateTopic = u"remote_control_state_"_s + suffix;
    m_safetyTopic = u"remote_safety_cmd_"_s + suffix;
    // The session's client id is the current milliseconds plus the user id. It goes into every
    // command, and onStateMessage compares the vehicle's remote holder with it.
    m_clientId = m_clock() + m_userId;

    // The command starts manual, in drive and at rest. computeCommand rewrites its fields on every
    // send and keeps raising the sequence number from 0.
    m_command.Clear();
    Command::Header *header = m_command.mutable_header();
    header->set_module_name("RemoteControl");
    header->set_sequence_num(0);
    m_command.set_throttle(0);
    m_command.set_brake(0);
    m_command.set_steering_target(0);
    m_command.set_driving_mode(Command::COMPLETE_MANUAL);
    m_command.set_gear_location(Command::GEAR_DRIVE);
    m_command.set_parking_brake(false);
    m_command.set_unique_client_id(m_clientId);

    MqttClient::Options options = m_client->options();
    // The broker gives a silent phone up after 1.5 keep-alives and then
    // switches the vehicle's safety function on.
    options.keepAliveSeconds = keepAliveSeconds;
    const qint64 userId = m_userId;
    const Clock clock = m_clock;
    const QString safetyTopic = m_safetyTopic;
    // The will is a function, so its time is read whenever the client builds it. The broker
    // publishes this safety-on message (type 11) if the link dies without a clean disconnect.
    options.will = [safetyTopic, clock] {
        return MqttClient::Will{safetyTopic, safetyMessage(11, true, clock()), willQos, false};
    };
    // Each connection gets a fresh id made of the user id, the time, and 64 random bits as 16
    // zero-padded hex digits.
    options.clientId = [userId, clock] {
        return u"rc_control_%1-%2-%3"_s.arg(userId).arg(clock()).arg(QRandomGenerator::system()->generate64(),
                                                                     16, 16, QChar(u'0'));
    };
    m_client->setOptions(std::move(options));
    // The subscription is requested before the connect call. Its subscribed signal is only logged.
    m_client->subscribe(m_stateTopic, stateQos);
    m_client->setAutoReconnect(true);
    qCInfo(lcRemote) << "Mosquitto client connecting....";
    m_client->connectToBroker();
}

// Starts the exit count and keeps the inputs as they are. Once leaving, it does nothing.
void RemoteControlSession::requestExit()
{
    if (m_leaving)
        return;
    showExitToast();
    markExit();
}

void RemoteControlSession::showExitToast()
{
    if (m_exitToastShown)
        return;
    m_exitToastShown = true;
    Q_EMIT toast(u"退出中..."_s);
}

// Works like requestExit, but first zeroes both inputs and turns safety on, so the exit count's
// READY commands carry no motion. It shows no toast.
void RemoteControlSession::stop()
{
    if (m_leaving)
        return;
    setSteerInput(0);
    setDriveInput(0);
    setSafetyEnabled(true);
    markExit();
}

// Leaves at once, skipping the exit count.
void RemoteControlSession::close()
{
    leave(Leave::ExitCommandAndSafetyOn);
}

// From here on, every command is READY with the parking brake on. onTick counts exitTickCount
// ticks before calling leave(SafetyOn).
void RemoteControlSession::markExit()
{
    if (!m_exitRequested) {
        m_exitRequested = true;
        Q_EMIT exitRequestedChanged();
    }
    // Nothing can reach the vehicle now: there is nothing to count down.
    if (!m_client || !m_client->isConnected())
        leave(Leave::ExitCommandAndSafetyOn);
}

void RemoteControlSession::setSafetyEnabled(bool on)
{
    if (m_safetyEnabled == on)
        return;
    m_safetyEnabled = on;
    Q_EMIT safetyEnabledChanged();
}

// Clamping comes before the comparison, so setting 2 and then 1 emits inputsChanged only once.
void RemoteControlSession::setSteerInput(double steer)
{
    steer = clampInput(steer);
    if (m_steerInput == steer)
        return;
    m_steerInput = steer;
    Q_EMIT inputsChanged();
}

void RemoteControlSession::setDriveInput(double drive)
{
    drive = clampInput(drive);
    if (m_driveInput == drive)
        return;
    m_driveInput = drive;
    Q_EMIT inputsChanged();
}

// Builds and sends one command. Steer -0.5 gives a steering target of 50. Drive 0.5 gives drive
// gear with throttle 5, while drive 0.05 gives neutral with throttle 0.5, which is sent as 0
// because it is below 0.8. A brake input above 0.05 replaces the throttle with brake input × 30,
// so the start phase's input of 1 gives brake 30. While exit is requested, READY with the parking
// brake on overrides the gear's brake setting.
void RemoteControlSession::computeCommand(double steer, double drive)
{
    Command::Header *header = m_command.mutable_header();
    // The sequence number rises even when sendCommand then drops the command.
    header->set_sequence_num(header->sequence_num() + 1);
    m_command.set_steering_target(-100 * steer);
    header->set_timestamp_sec(double(m_clock()) / 1000.0);
    if (steer > -0.05 && steer < 0.05)
        m_command.set_steering_target(0);
    if (drive > -0.1 && drive < 0.1) {
        m_command.set_parking_brake(false);
        m_command.set_gear_location(Command::GEAR_NEUTRAL);
    } else if (drive < -0.1) {
        m_command.set_parking_brake(false);
        m_command.set_gear_location(Command::GEAR_REVERSE);
    } else if (drive > 0.1) {
        m_command.set_parking_brake(false);
        m_command.set_gear_location(Command::GEAR_DRIVE);
    }
    const double throttle = 10 * std::fabs(drive);
    m_command.set_throttle(throttle >= 0.8 ? throttle : 0);
    m_command.set_brake(0);
    if (m_brakeInput > 0.05) {
        m_command.set_throttle(0);
        m_command.set_brake(m_brakeInput * 30);
    }
    m_command.set_enable_safety(m_safetyEnabled);
    m_command.set_auto_drive_switch(false);
    if (m_exitRequested) {
        m_command.set_driving_mode(Command::READY);
        m_command.set_enable_remote_engage(false);
        m_command.set_parking_brake(true);
    } else {
        m_command.set_driving_mode(Command::COMPLETE_AUTO_DRIVE);
        m_command.set_enable_remote_engage(true);
        m_command.set_parking_brake(false);
    }
    sendCommand(QByteArray::fromStdString(m_command.SerializeAsString()));
}

// Publishes only on a live link. The oldest unacknowledged command sits first. Once it has waited
// commandAckTimeoutMs, the queue is emptied and the connection dropped, and this command goes
// unsent as well.
void RemoteControlSession::sendCommand(const QByteArray &payload)
{
    if (!m_client || !m_client->isConnected())
        return;
    const qint64 now = m_linkClock.elapsed();
    if (!m_unacknowledged.isEmpty() && now - m_unacknowledged.constFirst().sentMs >= commandAckTimeoutMs) {
        qCWarning(lcRemote) << "no acknowledgement for" << now - m_unacknowledged.constFirst().sentMs
                            << "ms: the link counts as lost";
        m_unacknowledged.clear();
        m_client->dropConnection();
        return;
    }
    // A stalled link: this command would only reach the vehicle late. The
    // way out's READY commands (the exit count's and the one sent while
    // leaving) stop the vehicle: they go whatever is outstanding.
    const bool wayOut = m_exitRequested || m_leaving;
    if (m_unacknowledged.size() >= maxUnacknowledgedCommands && !wayOut)
        return;
    if (const auto id = m_client->publish(m_pubTopic, payload, commandQos)) {
        // Only publishes the client accepted are tracked. m_vehicleAsked tells leave that the
        // vehicle has heard from this session.
        m_unacknowledged.append({*id, now});
        m_vehicleAsked = true;
    }
}

// Publishes the safety message as type 11, then as type 2. Returns the ids the client accepted,
// which deliverExit waits for; an empty list means nothing went out.
QList<qint64> RemoteControlSession::enableSafetyFunc(bool on)
{
    QList<qint64> sent;
    for (int cmdType : {11, 2}) {
        if (!m_client)
            break;
        if (const auto id =
                m_client->publish(m_safetyTopic, safetyMessage(cmdType, on, m_clock()), safetyQos))
            sent.append(*id);
    }
    if (!sent.isEmpty())
        m_vehicleAsked = true;
    return sent;
}

// While leaving, a new link is only used to deliver an outstanding exit, and the ticks stay
// stopped.
void RemoteControlSession::onConnected()
{
    qCInfo(lcRemote).noquote() << u"连接成功"_s;
    if (m_leaving) {
        if (!m_closed && m_exitUndelivered)
            deliverExit();
        return;
    }
    // During the exit count, a reconnect keeps the running ticks, so the count does not start
    // over.
    if (!m_ticks || (m_exitRequested && m_ticks->isActive()))
        return;
    // A new timer for every connection: its ticks count from 1, and the
    // takeover check at 50 asks the vehicle again whether it is driven.
    m_ticks->stop();
    m_tick = 0;
    m_ticks->start(tickIntervalMs);
}

// byApp only changes what is logged.
void RemoteControlSession::onDisconnected(bool byApp)
{
    qCInfo(lcRemote).noquote() << u"连接断开"_s;
    if (byApp)
        qCInfo(lcRemote) << "OnDisconnected callback is solicited, this is correct";
    // Acknowledgements of this connection will never come.
    m_unacknowledged.clear();
    // The pair went with the connection: send it again on the next one.
    if (m_leaving && !m_closed && !m_pendingSafety.isEmpty()) {
        m_pendingSafety.clear();
        m_deliveryTimer.stop();
        awaitLinkToExit();
    }
}

// Only a refused login, for bad credentials or not authorised, ends the session. Other return
// codes are not handled here.
void RemoteControlSession::onRefused(int returnCode)
{
    if (m_closed || (returnCode != MqttClient::badCredentials && returnCode != MqttClient::notAuthorised))
        return;
    qCWarning(lcRemote) << "the broker refused the login:" << returnCode;
    Q_EMIT toast(u"遥控连接被拒绝"_s);
    finish();
}

// An id is looked up first among the commands, then among the pending safety pair. When the last
// of the pair is acknowledged while leaving, the session ends.
void RemoteControlSession::onPublished(qint64 id)
{
    for (qsizetype i = 0; i < m_unacknowledged.size(); ++i) {
        if (m_unacknowledged.at(i).id == id) {
            m_unacknowledged.remove(i);
            return;
        }
    }
    if (m_pendingSafety.removeOne(id) && m_pendingSafety.isEmpty() && m_leaving)
        finish();
}

// On each tick the brake input resets to 0. Tick 1 sends safety off. From firstCommandTick until
// drivingTick, the ticks send braking zero commands, and from drivingTick on, the user's inputs.
// At takeoverCheckTick the vehicle must report remote takeover; otherwise the session leaves with
// the exit command.
void RemoteControlSession::onTick()
{
    if (m_leaving)
        return;
    ++m_tick;
    qCDebug(lcRemote) << "init" << m_tick;
    m_brakeInput = 0;
    if (m_tick >= drivingTick) {
        computeCommand(m_steerInput, m_driveInput);
    } else {
        if (m_tick == 1)
            enableSafetyFunc(false);
        if (m_tick >= firstCommandTick) {
            m_brakeInput = 1;
            computeCommand(0, 0);
        }
    }
    if (m_tick == takeoverCheckTick && m_currentState != remoteTakeoverMode) {
        Q_EMIT toast(u"接管失败,当前车辆状态"_s + m_stateMode);
        leave(Leave::ExitCommandAndSafetyOn);
        return;
    }
    // Counts ticks once exit is requested. The last one has already sent its READY command above,
    // so leave(SafetyOn) adds only the safety pair.
    if (m_exitRequested && ++m_exitTicks >= exitTickCount)
        leave(Leave::SafetyOn);
}

// Messages on other topics, and any message arriving while leaving, are ignored.
void RemoteControlSession::onStateMessage(const QString &topic, const QByteArray &payload)
{
    if (topic != m_stateTopic || m_leaving)
        return;
    const std::optional<VehicleStateMessage> state = VehicleStateMessage::read(payload);
    if (!state) {
        qCWarning(lcRemote) << "state message without an integer driving_mode ignored";
        return;
    }
    const qint64 mode = state->drivingMode;
    const QString text = modeText(mode);
    // m_currentState follows the mode only when the mode's text changes.
    if (text != m_stateMode) {
        m_currentState = mode;
        m_stateMode = text;
        Q_EMIT stateModeChanged();
    }
    // A remote takeover that names no phone (or not as a number) is not ours either.
    const std::optional<qint64> holder = state->remoteClientId;
    // A holder of -1, or one equal to m_clientId, counts as this session.
    if (mode == remoteTakeoverMode && (!holder || (*holder != -1 && *holder != m_clientId))) {
        Q_EMIT toast(u"车辆已被他人接管"_s);
        leave(Leave::Quietly);
        return;
    }
    // On-site takeover counts as abnormal only while ticking and after the takeover check has
    // passed.
    if (mode == onSiteTakeoverMode && m_ticks && m_ticks->isActive() && m_tick > takeoverCheckTick) {
        Q_EMIT toast(u"车辆状态异常, 当前模式:"_s + text);
        leave(Leave::ExitCommandAndSafetyOn);
    }
}

// Runs once. Quietly ends at once. Otherwise, a vehicle that was ever sent anything gets a READY
// command and the safety-on pair, right away or after a reconnect.
void RemoteControlSession::leave(Leave how)
{
    if (m_leaving)
        return;
    m_leaving = true;
    if (m_ticks)
        m_ticks->stop();
    // A vehicle that was never sent anything still has its safety function on.
    if (how == Leave::Quietly || !m_vehicleAsked || !m_client) {
        finish();
        return;
    }
    if (how == Leave::ExitCommandAndSafetyOn) {
        // As the stop function leaves it: no input, safety on, READY.
        setSteerInput(0);
        setDriveInput(0);
        setSafetyEnabled(true);
        if (!m_exitRequested) {
            m_exitRequested = true;
            Q_EMIT exitRequestedChanged();
        }
    }
    if (!m_client->isConnected()) {
        awaitLinkToExit();
        return;
    }
    // The exit count's last tick has just sent its READY command.
    m_exitCommandSent = how == Leave::SafetyOn;
    deliverExit();
}

// Marks the exit as owed and clears m_exitCommandSent, so that after a reconnect deliverExit sends
// the READY command again along with the pair. The reconnect deadline starts only once, so
// repeated drops do not extend it.
void RemoteControlSession::awaitLinkToExit()
{
    m_exitUndelivered = true;
    m_exitCommandSent = false;
    showExitToast();
    if (!m_exitReconnectTimer.isActive())
        m_exitReconnectTimer.start(exitReconnectMs);
    // An attempt now and then steadily, rather than at the end of a long back-off.
    m_exitRetryTimer.start();
    if (m_client->state() == MqttClient::State::Disconnected)
        m_client->connectToBroker();
}

// Sends what the exit still owes. If sendCommand dropped a stalled link, it waits for a link
// again. If no safety publish was accepted, nothing is pending and the session finishes. Otherwise
// the delivery timer limits the wait.
void RemoteControlSession::deliverExit()
{
    m_exitUndelivered = false;
    m_exitRetryTimer.stop();
    if (!m_exitCommandSent) {
        m_exitCommandSent = true;
        computeCommand(0, 0);
    }
    if (m_client->isConnected())
        m_pendingSafety = enableSafetyFunc(true);
    // The command found the link stalled and dropped it.
    if (!m_client->isConnected()) {
        awaitLinkToExit();
        return;
    }
    if (m_pendingSafety.isEmpty()) {
        finish();
        return;
    }
    m_deliveryTimer.start(safetyDeliveryMs);
}

// Ends the session once. All timers and ticks stop, auto-reconnect is switched off before the
// disconnect so the client does not come back, and closed is emitted.
void RemoteControlSession::finish()
{
    if (m_closed)
        return;
    m_closed = true;
    m_leaving = true;
    m_deliveryTimer.stop();
    m_exitReconnectTimer.stop();
    m_exitRetryTimer.stop();
    m_exitUndelivered = false;
    m_pendingSafety.clear();
    if (m_ticks)
        m_ticks->stop();
    if (m_client) {
        m_client->setAutoReconnect(false);
        m_client->disconnectFromBroker();
    }
    Q_EMIT closed();
}
