/*
 * Runs one libmosquitto handle per connection attempt from the Qt event loop. startAttempt builds
 * the handle, configures it and starts a non-blocking connect. The socket notifiers and the
 * housekeeping timer then drive the library's read, write and misc steps, and each of those steps
 * ends in afterLoop. The library's callbacks only append to m_events, and dispatch turns those
 * events into state changes and signals once the library call has returned. destroyHandle is the
 * shared teardown behind failAttempt and lose; those two differ only in the signal's argument and
 * in whether a new attempt is scheduled.
 */
#include "platform/mqtt/mqtt_client.h"

#include <QPointer>
#include <QSocketNotifier>

#include <mosquitto.h>

#include <sys/socket.h>

#include <cerrno>
#include <cstring>
#include <mutex>

using namespace Qt::StringLiterals;

// Info is the lowest level this category enables by default, so the qCDebug lines below stay
// silent unless the logging rules turn debug on.
Q_LOGGING_CATEGORY(lcMqtt, "station.mqtt", QtInfoMsg)

namespace {
// The library's housekeeping: keep-alive pings and their time-out.
constexpr int miscIntervalMs = 1000;
// How long a disconnect waits for what is in flight, and then for the broker
// to see our DISCONNECT, before the socket is dropped.
constexpr int disconnectGraceMs = 1000;

// The library's global set-up runs once per process, however many clients are built; call_once
// also keeps two clients constructed at the same time from running it twice.
void initLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mosquitto_lib_init(); });
}

// MOSQ_ERR_ERRNO means the cause is in errno, so errno is read at once before another call can
// change it; every other code gets the library's own text.
QString describeError(int rc)
{
    if (rc == MOSQ_ERR_ERRNO)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString::fromUtf8(mosquitto_strerror(rc));
}
} // namespace

// Default Options give a 20 s keep-alive, a 10 s connect time-out and no will, client-id or
// credentials builders.
MqttClient::MqttClient(MqttLink link, QObject *parent) : MqttClient(std::move(link), Options(), parent) {}

// The back-off range is read from the options only here, so a later setOptions changes keep-alive,
// time-outs and builders but not the reconnect delays.
MqttClient::MqttClient(MqttLink link, Options options, QObject *parent)
    : QObject(parent), m_link(std::move(link)), m_options(std::move(options)),
      m_backoff(m_options.reconnectMinMs, m_options.reconnectMaxMs, 0)
{
    initLibrary();
    m_miscTimer.setInterval(miscIntervalMs);
    // Runs only while a handle exists: startAttempt starts this timer and destroyHandle stops it.
    connect(&m_miscTimer, &QTimer::timeout, this, [this] {
        if (m_mosq)
            afterLoop(mosquitto_loop_misc(m_mosq));
    });
    for (QTimer *timer : {&m_reconnectTimer, &m_connectTimer, &m_disconnectTimer})
        timer->setSingleShot(true);
    // A delay that outlives its purpose does nothing: if the app already started an attempt by
    // other means, the state is no longer Disconnected.
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Disconnected)
            startAttempt();
    });
    // Only an attempt still waiting is failed; a CONNACK moves the state to Connected and stops
    // this timer in dispatch.
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        if (m_state == State::Connecting)
            failAttempt(u"no answer from the broker"_s);
    });
    // Two phases of disconnectGraceMs each. On the first expiry, answers were still pending, so
    // DISCONNECT is sent now. On the second expiry, the broker has had its time and the link is
    // closed, so the worst case is about 2 s.
    connect(&m_disconnectTimer, &QTimer::timeout, this, [this] {
        if (m_state != State::Disconnecting)
            return;
        if (!m_disconnectSent) {
            // Answers that never came: leave anyway, as cleanly as we can.
            m_disconnectTimer.start(disconnectGraceMs);
            sendDisconnect();
        } else {
            lose(true);
        }
    });
}

MqttClient::~MqttClient()
{
    // DISCONNECT goes out only when a session is up and none has been sent yet. destroyHandle
    // itself emits no signal, so no receiver is called from a client being destroyed.
    if (m_mosq && (m_state == State::Connected || (m_state == State::Disconnecting && !m_disconnectSent))) {
        // Outside any callback the library writes the DISCONNECT at once, so
        // the broker sees a clean leave (and keeps the will to itself).
        mosquitto_disconnect(m_mosq);
    }
    m_events.clear();
    destroyHandle();
}

// Turning reconnection off cancels a pending attempt; turning it on schedules nothing by itself,
// so the next failure or loss starts the cycle.
void MqttClient::setAutoReconnect(bool on)
{
    m_autoReconnect = on;
    if (!on)
        m_reconnectTimer.stop();
}

// connectToBroker does not set m_autoReconnect, so after a refused login a manual attempt that
// fails is not retried.
void MqttClient::connectToBroker()
{
    if (m_state != State::Disconnected)
        return;
    m_reconnectTimer.stop();
    startAttempt();
}

void MqttClient::disconnectFromBroker()
{
    // Cancelling the pending attempt is what ends an automatic reconnect cycle when the app
    // disconnects while waiting.
    m_reconnectTimer.stop();
    switch (m_state) {
    case State::Connected:
        m_state = State::Disconnecting;
        // The grace timer starts before anything is sent; if publishes or subscriptions are
        // pending, dispatch sends DISCONNECT once they are acknowledged, through
        // disconnectWhenSettled.
        m_disconnectTimer.start(disconnectGraceMs);
        // The broker first answers what is in flight: a DISCONNECT followed at
        // once by our close can go unread when the broker's answer meets the
        // closed socket first, and the broker then publishes the will.
        if (m_pendingPublishes.isEmpty() && m_pendingSubscriptions.isEmpty())
            sendDisconnect();
        break;
    // Before a CONNACK there is no session to leave, so the handle is dropped without a
    // DISCONNECT, and the signal still reports the app's own disconnect.
    case State::Connecting:
        destroyHandle();
        m_state = State::Disconnected;
        Q_EMIT disconnected(true);
        break;
    case State::Disconnected:
    case State::Disconnecting:
        break;
    }
}

void MqttClient::sendDisconnect()
{
    // Set first, so a later expiry of the disconnect timer ends the link instead of trying again.
    m_disconnectSent = true;
    const int rc = mosquitto_disconnect(m_mosq);
    // A refused DISCONNECT ends the link at once as the app's disconnect; otherwise afterLoop arms
    // the write notifier so the queued packet is written.
    if (rc != MOSQ_ERR_SUCCESS)
        lose(true);
    else
        afterLoop(rc);
}

void MqttClient::dropConnection()
{
    // With no handle there is no socket to reset, but the connection is still given up as lost, so
    // a reconnect follows when enabled.
    if (m_state == State::Disconnected)
        return;
    if (m_mosq) {
        // A zero linger makes the close a reset: what the kernel still holds
        // for the broker is thrown away, not delivered late.
        if (const int fd = mosquitto_socket(m_mosq); fd >= 0) {
            const linger abortive{1, 0};
            ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        }
    }
    qCInfo(lcMqtt) << "dropping the connection";
    lose(false);
}

// Topics stay unique: subscribing to a known topic again only replaces its QoS. While Connecting
// or Disconnecting nothing is sent now; a CONNACK resends the whole list.
void MqttClient::subscribe(const QString &topic, int qos)
{
    bool known = false;
    for (auto &subscription : m_subscriptions) {
        if (subscription.first == topic) {
            subscription.second = qos;
            known = true;
        }
    }
    if (!known)
        m_subscriptions.append({topic, qos});
    if (m_state == State::Connected)
        sendSubscription(topic, qos);
}

// Fails fast while Connecting or Disconnecting as well, since only Connected counts.
std::optional<qint64> MqttClient::publish(const QString &topic, const QByteArray &payload, int qos)
{
    if (m_state != State::Connected || !m_mosq)
        return std::nullopt;
    int mid = 0;
    // mid is this handle's message id and is only meaningful until destroyHandle; the caller gets
    // our own id, which is mapped from mid below.
    const int rc = mosquitto_publish(m_mosq, &mid, topic.toUtf8().constData(), int(payload.size()),
                                     payload.constData(), qos, false);
    if (rc != MOSQ_ERR_SUCCESS) {
        qCWarning(lcMqtt) << "publish to" << topic << "failed:" << describeError(rc);
        // Even a refused publish may have left output queued, so the write notifier is re-checked.
        updateWriteNotifier();
        return std::nullopt;
    }
    // Our ids count up across reconnects and are never reused, so a stale id cannot match a
    // message sent later on a new handle.
    const qint64 id = m_nextPublishId++;
    m_pendingPublishes.insert(mid, id);
    // A QoS 0 message may already be through: report it after the caller has its id.
    updateWriteNotifier();
    if (!m_events.isEmpty())
        QMetaObject::invokeMethod(this, &MqttClient::dispatch, Qt::QueuedConnection);
    return id;
}

void MqttClient::startAttempt()
{
    // A handle left by an earlier failed or lost attempt is torn down first.
    destroyHandle();
    ++m_attempts;
    m_clientId = m_options.clientId ? m_options.clientId() : QString();
    const QByteArray id = m_clientId.toUtf8();
    // A null id lets the library pick one; true requests a clean session, and `this` is the
    // pointer every static callback receives as self.
    m_mosq = mosquitto_new(id.isEmpty() ? nullptr : id.constData(), true, this);
    if (!m_mosq) {
        failAttempt(u"no client handle"_s);
        return;
    }
    mosquitto_int_option(m_mosq, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_int_option(m_mosq, MOSQ_OPT_TCP_NODELAY, 1);
    mosquitto_connect_callback_set(m_mosq, &MqttClient::onConnect);
    mosquitto_disconnect_callback_set(m_mosq, &MqttClient::onDisconnect);
    mosquitto_subscribe_callback_set(m_mosq, &MqttClient::onSubscribe);
    mosquitto_publish_callback_set(m_mosq, &MqttClient::onPublish);
    mosquitto_message_callback_set(m_mosq, &MqttClient::onMessage);
    // The will is built again for each attempt, so it can change between connects.
    if (m_options.will) {
        const Will will = m_options.will();
        mosquitto_will_set(m_mosq, will.topic.toUtf8().constData(), int(will.payload.size()),
                           will.payload.constData(), will.qos, will.retain);
    }
    const Credentials login =
        m_options.credentials ? m_options.credentials() : Credentials{m_link.username, m_link.password};
    if (!login.username.isEmpty()) {
        mosquitto_username_pw_set(m_mosq, login.username.toUtf8().constData(),
                                  login.password.isEmpty() ? nullptr : login.password.toUtf8().constData());
    }
    if (m_link.tls) {
        const QByteArray caFile = m_link.caFile.toLocal8Bit();
        // Without a CA file the system certificate directory is trusted instead.
        const int rc =
            mosquitto_tls_set(m_mosq, caFile.isEmpty() ? nullptr : caFile.constData(),
                              caFile.isEmpty() ? "/etc/ssl/certs" : nullptr, nullptr, nullptr, nullptr);
        if (rc != MOSQ_ERR_SUCCESS) {
            failAttempt(u"TLS set-up failed: "_s + describeError(rc));
            return;
        }
        mosquitto_tls_opts_set(m_mosq, 1, nullptr, nullptr);
    }

    // The identifier's random part guards a driving session's connection: only a development build shows it.
    if (m_link.development)
        qCInfo(lcMqtt) << "connecting to" << m_link.describe() << "as" << m_clientId << "attempt"
                       << m_attempts;
    else
        qCInfo(lcMqtt) << "connecting to" << m_link.describe() << "attempt" << m_attempts;
    // The state and the connect time-out are set before the connect call, so the time-out covers
    // name lookup, TCP, TLS and the CONNACK wait together; a failure below stops the timer again
    // through destroyHandle.
    m_state = State::Connecting;
    m_connectTimer.start(m_options.connectTimeoutMs);
    const int rc = mosquitto_connect_async(m_mosq, m_link.host.toUtf8().constData(), m_link.port,
                                           m_options.keepAliveSeconds);
    if (rc != MOSQ_ERR_SUCCESS) {
        failAttempt(describeError(rc));
        return;
    }
    // The socket exists only after mosquitto_connect_async; afterLoop then enables the write
    // notifier so the queued CONNECT is written.
    makeNotifiers();
    m_miscTimer.start();
    afterLoop(MOSQ_ERR_SUCCESS);
}

void MqttClient::failAttempt(const QString &why)
{
    // Also reached when no socket was ever opened, so the log line names the reason.
    qCInfo(lcMqtt) << "attempt failed:" << why;
    destroyHandle();
    m_state = State::Disconnected;
    // The state is checked again after the signal: a receiver that called connectToBroker has
    // moved it to Connecting, and no second attempt is scheduled.
    Q_EMIT disconnected(false);
    if (m_autoReconnect && m_state == State::Disconnected)
        scheduleReconnect();
}

void MqttClient::lose(bool byApp)
{
    // Repeat calls do nothing, so a Disconnect event after a teardown cannot emit twice.
    if (m_state == State::Disconnected)
        return;
    // wasConnected only chooses the log text; the signal carries byApp either way.
    const bool wasConnected = m_state == State::Connected || m_state == State::Disconnecting;
    destroyHandle();
    m_state = State::Disconnected;
    if (wasConnected)
        qCInfo(lcMqtt) << (byApp ? "disconnected" : "connection lost");
    else
        qCInfo(lcMqtt) << "attempt failed";
    Q_EMIT disconnected(byApp);
    // An app disconnect never reconnects. As in failAttempt, a receiver that already started a new
    // attempt prevents scheduling.
    if (!byApp && m_autoReconnect && m_state == State::Disconnected)
        scheduleReconnect();
}

void MqttClient::scheduleReconnect()
{
    // At most one pending attempt; the back-off step is taken only when a new delay is actually
    // scheduled, and dispatch resets it on a successful CONNACK.
    if (m_reconnectTimer.isActive())
        return;
    const int delay = m_backoff.next();
    qCDebug(lcMqtt) << "next attempt in" << delay << "ms";
    m_reconnectTimer.start(delay);
}

void MqttClient::destroyHandle()
{
    m_connectTimer.stop();
    m_disconnectTimer.stop();
    m_disconnectSent = false;
    m_miscTimer.stop();
    dropNotifiers();
    // Pending message ids belong to the handle about to be destroyed, so those messages are never
    // reported through subscribed() or published().
    m_pendingSubscriptions.clear();
    m_pendingPublishes.clear();
    if (m_mosq) {
        mosquitto_destroy(m_mosq);
        m_mosq = nullptr;
    }
}

void MqttClient::makeNotifiers()
{
    dropNotifiers();
    const int fd = mosquitto_socket(m_mosq);
    if (fd < 0)
        return;
    m_readNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_readNotifier, &QSocketNotifier::activated, this, [this] {
        if (m_mosq)
            afterLoop(m_link.tls ? mosquitto_loop(m_mosq, 0, 1) : mosquitto_loop_read(m_mosq, 1));
    });
    m_writeNotifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    // A writable socket would fire continuously; updateWriteNotifier enables this notifier only
    // while the library has output waiting.
    m_writeNotifier->setEnabled(false);
    // The TLS handshake of a non-blocking connect goes on only in the
    // library's own loop; a zero time-out keeps it from waiting.
    connect(m_writeNotifier, &QSocketNotifier::activated, this, [this] {
        if (m_mosq)
            afterLoop(m_link.tls ? mosquitto_loop(m_mosq, 0, 1) : mosquitto_loop_write(m_mosq, 1));
    });
}

void MqttClient::dropNotifiers()
{
    // The socket may already be closed (and its number reused): notifiers are
    // never carried over to a new socket.
    for (QSocketNotifier **notifier : {&m_readNotifier, &m_writeNotifier}) {
        // deleteLater, not delete: this runs from onDisconnect, which can be called inside the
        // very notifier's activated handler.
        if (*notifier) {
            (*notifier)->setEnabled(false);
            (*notifier)->deleteLater();
            *notifier = nullptr;
        }
    }
}

void MqttClient::afterLoop(int rc)
{
    // MOSQ_ERR_NO_CONN is not logged.
    if (rc != MOSQ_ERR_SUCCESS && rc != MOSQ_ERR_NO_CONN)
        qCDebug(lcMqtt) << "loop:" << describeError(rc);
    // Calls made inside callbacks are only queued by the library.
    updateWriteNotifier();
    // dispatch may end with the client deleted by a receiver, so nothing after it may touch
    // members unless the pointer is still set.
    QPointer<MqttClient> self(this);
    dispatch();
    if (!self)
        return;
    // A failed TLS handshake (an untrusted broker, say) is reported only by
    // the return code: the library neither closes the socket nor calls back.
    if (rc == MOSQ_ERR_TLS && m_mosq && (m_state == State::Connecting || m_state == State::Connected)) {
        if (m_state == State::Connecting)
            failAttempt(describeError(rc));
        else
            lose(false);
    }
}

void MqttClient::updateWriteNotifier()
{
    // Re-checked after every library call, because a publish, subscribe or disconnect queued by
    // the library leaves the notifier enabled until the output is flushed.
    if (m_writeNotifier)
        m_writeNotifier->setEnabled(m_mosq && mosquitto_want_write(m_mosq));
}

void MqttClient::dispatch()
{
    // Events are taken one at a time: a receiver may publish, disconnect or
    // delete us later; nested calls leave the queue to the outer loop.
    if (m_dispatching)
        return;
    // The flag is cleared only if the client survived; a deleted client must not be written.
    m_dispatching = true;
    QPointer<MqttClient> self(this);
    while (self && !m_events.isEmpty()) {
        const Event event = m_events.takeFirst();
        switch (event.kind) {
        case EventKind::Connect:
            // A refused login emits refused() and leaves the state to the Disconnect event the
            // library sends next. CONNACK 4 or 5 also turns reconnection off, so that event's
            // lose(false) schedules nothing.
            if (event.code != 0) {
                qCWarning(lcMqtt) << "broker refused the connection:"
                                  << QString::fromUtf8(mosquitto_connack_string(event.code));
                if (event.code == badCredentials || event.code == notAuthorised)
                    setAutoReconnect(false);
                // The library closes the socket; the disconnect follows.
                Q_EMIT refused(event.code);
                break;
            }
            // A late CONNACK after the app gave up on the attempt is ignored.
            if (m_state != State::Connecting)
                break;
            m_connectTimer.stop();
            m_backoff.reset();
            m_attempts = 0;
            m_state = State::Connected;
            // Every remembered topic is sent again, because each handle opens a clean session.
            for (const auto &[topic, qos] : std::as_const(m_subscriptions))
                sendSubscription(topic, qos);
            updateWriteNotifier();
            Q_EMIT connected();
            break;
        case EventKind::Disconnect:
            // Disconnecting marks the app's own leave; a close in any other state counts as lost,
            // or as a failed attempt while Connecting.
            lose(m_state == State::Disconnecting);
            break;
        case EventKind::Subscribe:
            // An ack whose mid is unknown, as after a teardown, is dropped but still lets a
            // waiting disconnect go out.
            if (const auto it = m_pendingSubscriptions.constFind(event.code);
                it != m_pendingSubscriptions.cend()) {
                const QString topic = *it;
                m_pendingSubscriptions.erase(it);
                Q_EMIT subscribed(topic);
            }
            // A subscribed() receiver may have deleted the client.
            if (self)
                disconnectWhenSettled();
            break;
        case EventKind::Publish:
            if (const auto it = m_pendingPublishes.constFind(event.code); it != m_pendingPublishes.cend()) {
                const qint64 id = *it;
                m_pendingPublishes.erase(it);
                Q_EMIT published(id);
            }
            if (self)
                disconnectWhenSettled();
            break;
        case EventKind::Message:
            Q_EMIT messageReceived(event.topic, event.payload);
            break;
        }
    }
    if (self)
        m_dispatching = false;
}

void MqttClient::disconnectWhenSettled()
{
    // Waits for the last pending acknowledgement; the disconnect timer sends DISCONNECT anyway if
    // one never comes.
    if (m_state == State::Disconnecting && !m_disconnectSent && m_mosq && m_pendingPublishes.isEmpty() &&
        m_pendingSubscriptions.isEmpty())
        sendDisconnect();
}

void MqttClient::sendSubscription(const QString &topic, int qos)
{
    int mid = 0;
    const int rc = mosquitto_subscribe(m_mosq, &mid, topic.toUtf8().constData(), qos);
    // The topic stays remembered, so a failed send is retried on the next connect.
    if (rc != MOSQ_ERR_SUCCESS) {
        qCWarning(lcMqtt) << "subscribe to" << topic << "failed:" << describeError(rc);
        return;
    }
    m_pendingSubscriptions.insert(mid, topic);
    updateWriteNotifier();
}

// Each callback runs inside a libmosquitto call and only queues the event; dispatch acts on it
// after the library call returns.
void MqttClient::onConnect(mosquitto *, void *self, int rc)
{
    static_cast<MqttClient *>(self)->m_events.append({EventKind::Connect, rc, {}, {}});
}

void MqttClient::onDisconnect(mosquitto *, void *self, int rc)
{
    auto *client = static_cast<MqttClient *>(self);
    // The socket is closed already: stop watching it now.
    client->dropNotifiers();
    client->m_events.append({EventKind::Disconnect, rc, {}, {}});
}

void MqttClient::onSubscribe(mosquitto *, void *self, int mid, int, const int *)
{
    static_cast<MqttClient *>(self)->m_events.append({EventKind::Subscribe, mid, {}, {}});
}

void MqttClient::onPublish(mosquitto *, void *self, int mid)
{
    static_cast<MqttClient *>(self)->m_events.append({EventKind::Publish, mid, {}, {}});
}

void MqttClient::onMessage(mosquitto *, void *self, const mosquitto_message *message)
{
    // Topic and payload are copied into the event because they are used after the callback has
    // returned.
    static_cast<MqttClient *>(self)->m_events.append(
        {EventKind::Message, message->mid, QString::fromUtf8(message->topic),
         QByteArray(static_cast<const char *>(message->payload), message->payloadlen)});
}
