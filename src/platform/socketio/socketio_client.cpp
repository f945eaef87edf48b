/*
 * Runs one namespace's session over a QWebSocket that it owns. open() begins an attempt. The
 * Engine.IO handshake arms the ping watchdog and sends the Socket.IO connect, and the server's
 * connect reply moves the state to Connected. Every failure (timeout, missing ping, transport
 * error or close, refused connect) goes through loseTransport, which drops the socket and the
 * pending acks and then schedules a back-off attempt unless close() was called. m_state,
 * m_closedByApp, m_engineOpen and m_ws together decide which incoming frames count and whether
 * anything reconnects.
 */
#include "platform/socketio/socketio_client.h"

#include "platform/socketio/packet.h"
#include "platform/socketio/protocol.h"

#include <QJsonObject>
#include <QNetworkRequest>
#include <QUrlQuery>
#include <QWebSocket>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSocket, "station.socket")

using SocketIo::EngineType;
using SocketIo::Packet;
using SocketIo::PacketType;

namespace {
// How long a closed transport may take over its closing handshake.
constexpr int closingGraceMs = 2000;
// No counter update comes near this; a bigger message is a fault or an
// attack. The socket refuses one as its frame header announces it (or as its
// fragments add up past it) and closes the connection, before it holds it.
constexpr quint64 maxMessageBytes = 1024 * 1024;

Packet packetFor(PacketType type, const QString &nsp)
{
    Packet packet;
    packet.type = type;
    packet.nsp = nsp;
    return packet;
}
} // namespace

SocketIoClient::SocketIoClient(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options)),
      m_backoff(m_options.reconnect.delayMs, m_options.reconnect.delayMaxMs, m_options.reconnect.jitter)
{
    // The path also becomes the namespace that every incoming packet is checked against.
    m_nsp = m_options.url.path();
    if (m_nsp.isEmpty())
        m_nsp = u"/"_s;
    // Every timer is single-shot: each is restarted by the code only at the moment its new period
    // should begin.
    for (QTimer *timer : {&m_connectTimer, &m_pingWatchdog, &m_reconnectTimer})
        timer->setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] { loseTransport(u"timeout"_s); });
    connect(&m_pingWatchdog, &QTimer::timeout, this, [this] { loseTransport(u"ping timeout"_s); });
    connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        Q_EMIT reconnectAttempt(m_backoff.attempts());
        // By now the back-off has already counted this attempt, so the first signal reports 1. A
        // listener may close the client during the signal, and then no attempt starts.
        if (m_state == State::Reconnecting)
            startAttempt();
    });
}

SocketIoClient::~SocketIoClient()
{
    // Leave politely, but tell nobody: our receivers may be half gone.
    m_closedByApp = true;
    if (m_state == State::Connected)
        sendPacket(packetFor(PacketType::Disconnect, m_nsp));
    closeTransport();
}

QUrl SocketIoClient::engineUrl(const QUrl &url)
{
    QUrl engine;
    const QString scheme = url.scheme().toLower();
    engine.setScheme(scheme == u"https"_s || scheme == u"wss"_s ? u"wss"_s : u"ws"_s);
    engine.setHost(url.host());
    engine.setPort(url.port());
    engine.setPath(QString::fromLatin1(SocketIo::Protocol::path));
    QUrlQuery query;
    query.addQueryItem(u"EIO"_s, QString::number(SocketIo::Protocol::engineIoRevision));
    query.addQueryItem(u"transport"_s, QString::fromLatin1(SocketIo::Protocol::transport));
    engine.setQuery(query);
    return engine;
}

void SocketIoClient::open()
{
    // The flag is cleared even when an attempt is already under way, so that a later loss
    // reconnects again.
    m_closedByApp = false;
    if (m_state != State::Disconnected)
        return;
    startAttempt();
}

void SocketIoClient::close()
{
    m_closedByApp = true;
    m_reconnectTimer.stop();
    const bool wasConnected = m_state == State::Connected;
    // The disconnect packet must go out before closeTransport() clears m_ws, because after that
    // sendEngine has no socket to write to.
    if (wasConnected)
        sendPacket(packetFor(PacketType::Disconnect, m_nsp));
    closeTransport();
    m_acks.clear();
    m_backoff.reset();
    setState(State::Disconnected);
    if (wasConnected)
        Q_EMIT disconnected(u"io client disconnect"_s);
}

void SocketIoClient::requestReconnect()
{
    // This matters mostly after a server-side disconnect, which leaves the client Disconnected
    // without scheduling anything.
    if (m_closedByApp || m_state != State::Disconnected)
        return;
    scheduleReconnect();
}

bool SocketIoClient::emitEvent(const QString &event, const QJsonArray &args, AckHandler ack)
{
    if (m_state != State::Connected) {
        qCWarning(lcSocket).noquote() << "not connected; event dropped:" << event;
        return false;
    }
    Packet packet = packetFor(PacketType::Event, m_nsp);
    QJsonArray payload{event};
    for (const QJsonValue &arg : args)
        payload.append(arg);
    packet.data = payload;
    if (ack) {
        // Ids count up from 0. A handler stays until its Ack arrives or until the transport is
        // lost, which drops all pending handlers without calling them.
        packet.id = m_nextAckId++;
        m_acks.insert(*packet.id, std::move(ack));
    }
    sendPacket(packet);
    return true;
}

void SocketIoClient::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged(state);
}

void SocketIoClient::startAttempt()
{
    // The previous socket is closed first so that only one socket ever feeds onTextFrame.
    closeTransport();
    m_engineOpen = false;
    m_sid.clear();
    setState(State::Connecting);

    auto *ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    m_ws = ws;
    ws->setMaxAllowedIncomingFrameSize(maxMessageBytes);
    ws->setMaxAllowedIncomingMessageSize(maxMessageBytes);
    connect(ws, &QWebSocket::textMessageReceived, this, &SocketIoClient::onTextFrame);
    connect(ws, &QWebSocket::binaryMessageReceived, this,
            [] { qCWarning(lcSocket) << "binary frame dropped: binary packets are not supported"; });
    connect(ws, &QWebSocket::disconnected, this, [this] { loseTransport(u"transport close"_s); });
    // closeTransport() cuts every connection from the socket to this client, so only the first of
    // error and disconnected is ever handled.
    connect(ws, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error), this, [this, ws] {
        qCInfo(lcSocket).noquote() << "transport error:" << ws->errorString();
        loseTransport(u"transport error"_s);
    });

    QNetworkRequest request(engineUrl(m_options.url));
    for (const auto &[name, value] : std::as_const(m_options.extraHeaders))
        request.setRawHeader(name, value);
    // This one timer covers everything from the socket opening to the namespace's connect reply;
    // it is stopped only when that reply arrives.
    m_connectTimer.start(m_options.connectTimeoutMs);
    ws->open(request);
}

void SocketIoClient::onTextFrame(const QString &frame)
{
    QString error;
    const std::optional<SocketIo::EnginePacket> packet = SocketIo::parseEnginePacket(frame, &error);
    if (!packet) {
        qCWarning(lcSocket).noquote() << "engine packet dropped:" << error;
        return;
    }
    switch (packet->type) {
    case EngineType::Open: {
        if (m_engineOpen) {
            qCWarning(lcSocket) << "second handshake dropped";
            return;
        }
        const std::optional<SocketIo::OpenInfo> info = SocketIo::parseOpenInfo(packet->data, &error);
        if (!info) {
            qCWarning(lcSocket).noquote() << "handshake dropped:" << error;
            return;
        }
        m_engineOpen = true;
        // With interval 25000 and timeout 20000, the server may go 45000 ms without a ping before
        // the transport counts as lost. parseOpenInfo's bound keeps this sum inside int.
        m_pingWindowMs = info->pingIntervalMs + info->pingTimeoutMs;
        resetPingWatchdog();
        sendPacket(packetFor(PacketType::Connect, m_nsp));
        return;
    }
    case EngineType::Ping:
        if (!m_engineOpen)
            return;
        resetPingWatchdog();
        // The pong echoes the ping's data back to the server.
        sendEngine(SocketIo::encodeEnginePacket(EngineType::Pong, packet->data));
        return;
    case EngineType::Close:
        loseTransport(u"transport close"_s);
        return;
    case EngineType::Message: {
        if (!m_engineOpen) {
            qCWarning(lcSocket) << "message before handshake dropped";
            return;
        }
        const std::optional<Packet> message = SocketIo::parsePacket(packet->data, &error);
        if (!message) {
            qCWarning(lcSocket).noquote() << "packet dropped:" << error;
            return;
        }
        onPacket(*message);
        return;
    }
    case EngineType::Pong:
    case EngineType::Upgrade:
    case EngineType::Noop:
        return;
    }
}

void SocketIoClient::onPacket(const Packet &packet)
{
    if (packet.nsp != m_nsp) {
        qCWarning(lcSocket).noquote() << "packet for another namespace dropped:" << packet.nsp;
        return;
    }
    switch (packet.type) {
    case PacketType::Connect:
        // A connect counts only in answer to our own attempt. Resetting the back-off makes the
        // next loss start again from the minimum delay.
        if (m_state != State::Connecting)
            return;
        if (!packet.data.isObject()) {
            qCWarning(lcSocket) << "connect packet without an object dropped";
            return;
        }
        m_connectTimer.stop();
        // The sid stays empty if the reply has no string sid.
        m_sid = packet.data.toObject().value(u"sid"_s).toString();
        m_backoff.reset();
        setState(State::Connected);
        Q_EMIT connected();
        return;
    case PacketType::ConnectError: {
        // Only an answer to our own connect counts; once connected it is noise.
        if (m_state != State::Connecting)
            return;
        // A refused handshake is retried with the back-off, as after a lost
        // transport: the server may accept the next one.
        loseTransport(packet.data);
        return;
    }
    case PacketType::Disconnect:
        // After a server disconnect no reconnection is scheduled, and the app has to call
        // requestReconnect() or open().
        if (m_state != State::Connected)
            return;
        closeTransport();
        m_acks.clear();
        setState(State::Disconnected);
        Q_EMIT disconnected(u"io server disconnect"_s);
        return;
    case PacketType::Event: {
        if (m_state != State::Connected)
            return;
        QJsonArray args = packet.data.toArray();
        // parsePacket has already checked that the array is non-empty and starts with a string.
        const QString name = args.takeAt(0).toString();
        Q_EMIT eventReceived(name, args);
        return;
    }
    case PacketType::Ack: {
        // take() removes the handler, so a second ack with the same id finds an empty function and
        // is ignored, as is an id that was never issued.
        const AckHandler handler = m_acks.take(*packet.id);
        if (handler)
            handler(packet.data.toArray());
        return;
    }
    case PacketType::BinaryEvent:
    case PacketType::BinaryAck:
        return;
    }
}

void SocketIoClient::sendEngine(const QString &frame)
{
    // A frame sent with no socket open is dropped without notice.
    if (m_ws)
        m_ws->sendTextMessage(frame);
}

void SocketIoClient::sendPacket(const Packet &packet)
{
    sendEngine(SocketIo::encodeEnginePacket(EngineType::Message, SocketIo::encodePacket(packet)));
}

void SocketIoClient::loseTransport(const QJsonValue &reason)
{
    if (!m_ws)
        return;
    // The state is read before scheduleReconnect() changes it to Reconnecting, because it decides
    // which signal goes out below.
    const State was = m_state;
    closeTransport();
    m_acks.clear();
    // Scheduled before anyone hears of the loss, so that a listener asking
    // for a reconnection finds one under way.
    if (!m_closedByApp)
        scheduleReconnect();
    else
        setState(State::Disconnected);
    if (was == State::Connected)
        Q_EMIT disconnected(reason.toString());
    else
        Q_EMIT connectError(reason);
}

void SocketIoClient::closeTransport()
{
    m_connectTimer.stop();
    m_pingWatchdog.stop();
    m_engineOpen = false;
    QWebSocket *ws = m_ws;
    // m_ws is cleared before the socket is closed, so a re-entrant loseTransport() finds no
    // transport and returns at once.
    m_ws = nullptr;
    if (!ws)
        return;
    QObject::disconnect(ws, nullptr, this, nullptr);
    if (ws->state() == QAbstractSocket::ConnectedState) {
        // Let the closing handshake finish on its own, even if we go first.
        ws->setParent(nullptr);
        connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
        QTimer::singleShot(closingGraceMs, ws, &QObject::deleteLater);
        ws->close();
    } else {
        // A socket that is not connected has no handshake to finish, so it is aborted and deleted
        // at once.
        ws->abort();
        ws->deleteLater();
    }
}

void SocketIoClient::scheduleReconnect()
{
    // A loss during Reconnecting takes no second delay from the back-off.
    if (m_state == State::Reconnecting)
        return;
    const int delay = m_backoff.next();
    qCInfo(lcSocket).noquote() << "reconnecting in" << delay << "ms";
    setState(State::Reconnecting);
    m_reconnectTimer.start(delay);
}

void SocketIoClient::resetPingWatchdog()
{
    // The watchdog is restarted by the handshake and by every ping, each time for the full
    // interval plus timeout.
    m_pingWatchdog.start(m_pingWindowMs);
}
