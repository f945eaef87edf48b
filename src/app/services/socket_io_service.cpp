/*
 * Keeps one Socket.IO client for the signed-in user and the counters it reports. startCon replaces
 * any earlier client through dropSocket and builds the new one from the Env host and the user's
 * uid and token headers. It routes the client's events to onEvent, which accepts only order_count
 * and passes validated counters to setRealTimeCount. Every counter change, live or from the
 * dashboard's snapshot, raises countVersion, and setSnapshot compares against it to tell whether a
 * snapshot is stale.
 */
#include "app/services/socket_io_service.h"

#include "app/services/user_service.h"
#include "env.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

SocketIoService::SocketIoService(QObject *parent) : QObject(parent) {}

SocketIoService::~SocketIoService()
{
    dropSocket();
}

void SocketIoService::setUserService(UserService *users)
{
    m_users = users;
}

void SocketIoService::init()
{
    setRealTimeCount(RealTimeCountModel::zero());
}

void SocketIoService::startCon(qint64 uid, const QString &token)
{
    // Whatever the old socket is doing (connected, connecting, waiting to
    // reconnect), it must not outlive this call: it carries the old session.
    dropSocket();

    SocketIoClient::Options options;
    // Without an Env the production host is used; the namespace path is appended to the host
    // either way.
    options.url = QUrl((m_env ? m_env->apiHost() : apiHostFor(BuildKind::Production)) + u"/user"_s);
    options.extraHeaders = {{"uid", QByteArray::number(uid)}, {"token", token.toUtf8()}};
    options.reconnect = m_reconnectOptions;

    auto *socket = new SocketIoClient(options, this);
    m_socket = socket;
    // Each successful connect, the first one or one after a reconnect, sends a msg event.
    connect(socket, &SocketIoClient::connected, this, [socket] { socket->emitEvent(u"msg"_s, {u"test"_s}); });
    connect(socket, &SocketIoClient::eventReceived, this, &SocketIoService::onEvent);
    connect(socket, &SocketIoClient::disconnected, this, [socket] {
        qCInfo(lcSocket) << "disconnect";
        // A dropped connection asks the same client to reconnect, using the reconnect options it
        // was built with.
        socket->requestReconnect();
    });
    socket->open();
}

void SocketIoService::reconnect()
{
    if (!m_socket)
        return;
    // The same client is reopened, so it keeps the uid and token headers of the session that
    // started it.
    m_socket->close();
    m_socket->open();
}

void SocketIoService::disconnect()
{
    // The client carries the session's headers: once disconnected, nothing
    // (reconnect included) may open it again.
    dropSocket();
}

void SocketIoService::setRealTimeCount(const RealTimeCountModel &counts)
{
    m_realTimeCount = counts;
    ++m_countVersion;
    Q_EMIT realTimeCountChanged();
}

bool SocketIoService::setSnapshot(const RealTimeCountModel &counts, quint64 askedAt)
{
    // Example: a snapshot asked for at version 4 arrives after an order_count event moved the
    // version to 5, so it is refused and the live counters stay.
    if (m_countVersion != askedAt) {
        qCInfo(lcSocket) << "a live count came in while the snapshot was on its way: the snapshot is dropped";
        return false;
    }
    setRealTimeCount(counts);
    return true;
}

void SocketIoService::dropSocket()
{
    SocketIoClient *old = m_socket;
    m_socket = nullptr;
    if (!old)
        return;
    // Cutting every connection from the old client to this service first means its last events,
    // and a late disconnected signal whose slot would ask for a reconnect, no longer reach this
    // service; deleteLater defers the deletion to the event loop.
    QObject::disconnect(old, nullptr, this, nullptr);
    old->close();
    old->deleteLater();
}

void SocketIoService::onEvent(const QString &event, const QJsonArray &args)
{
    if (event != u"order_count"_s)
        return;
    // The station's figures: a production build's console says only that they came.
    if (m_users && m_users->isDev() && !args.isEmpty() && args.first().isObject())
        qCInfo(lcSocket).noquote()
            << "order_count"
            << QString::fromUtf8(QJsonDocument(args.first().toObject()).toJson(QJsonDocument::Compact));
    else
        qCInfo(lcSocket) << "order_count";
    // A malformed payload leaves both the counters and countVersion untouched.
    if (const std::optional<RealTimeCountModel> counts = readOrderCount(args))
        setRealTimeCount(*counts);
}

std::optional<RealTimeCountModel> SocketIoService::readOrderCount(const QJsonArray &args)
{
    const QJsonValue payload = args.isEmpty() ? QJsonValue() : args.first();
    if (!payload.isObject()) {
        qCWarning(lcSocket) << "order_count without an object of counters ignored";
        return std::nullopt;
    }
    QString badKey;
    std::optional<RealTimeCountModel> counts =
        Records::parseStrict<RealTimeCountModel>(payload.toObject(), &badKey);
    if (!counts)
        qCWarning(lcSocket).noquote()
            << "order_count with a counter that is not a number (" << badKey << ") ignored";
    return counts;
}
