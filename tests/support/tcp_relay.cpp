/*
 * Relays bytes between each client accepted on a loopback port and a socket opened for it to the
 * target port, with switches that stall, cut or refuse connections. onNewConnection builds one
 * Pair per client and wires both sockets' readyRead, connected, disconnected and errorOccurred
 * signals to lambdas that buffer the incoming bytes in the Pair and call pump. pump forwards the
 * buffers unless the relay is stalled, and hands the Pair to closePair once either side has gone.
 * Pairs are owned through raw pointers in m_pairs and freed only by closePair or resetAll.
 */
#include "support/tcp_relay.h"

#include <sys/socket.h>

using namespace Qt::StringLiterals;

TcpRelay::TcpRelay(quint16 targetPort, QObject *parent) : QObject(parent), m_targetPort(targetPort)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TcpRelay::onNewConnection);
    // Port 0 lets the system choose a free port, which port() reads back from m_server.
    m_server.listen(QHostAddress::LocalHost, 0);
}

TcpRelay::~TcpRelay()
{
    // Cutting every pair here also frees the Pairs that the lambdas capture.
    resetAll();
}

int TcpRelay::open() const
{
    return int(m_pairs.size());
}

void TcpRelay::setStalled(bool stalled)
{
    m_stalled = stalled;
    if (stalled)
        return;
    // Works on a copy because pump can call closePair, which removes the Pair from m_pairs during
    // the loop.
    for (Pair *pair : QList<Pair *>(m_pairs))
        pump(*pair);
}

void TcpRelay::resetAll()
{
    while (!m_pairs.isEmpty()) {
        Pair *pair = m_pairs.takeFirst();
        for (QTcpSocket *socket : {pair->client.data(), pair->server.data()}) {
            if (socket) {
                // Disconnecting first keeps the signals that abort() raises away from the lambdas,
                // which would otherwise pump a Pair that is about to be deleted.
                socket->disconnect(this);
                reset(socket);
                socket->deleteLater();
            }
        }
        delete pair;
    }
}

void TcpRelay::setRefusing(bool refusing)
{
    m_refusing = refusing;
}

void TcpRelay::reset(QTcpSocket *socket)
{
    // A zero linger turns the close into a reset.
    if (const qintptr fd = socket->socketDescriptor(); fd >= 0) {
        const linger abortive{1, 0};
        ::setsockopt(int(fd), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
    }
    // abort() drops Qt's unsent data and closes the descriptor, and with the linger set above the
    // peer gets a reset rather than a normal close.
    socket->abort();
}

void TcpRelay::onNewConnection()
{
    // Drains every pending connection, because one newConnection signal can stand for several.
    while (QTcpSocket *client = m_server.nextPendingConnection()) {
        // A refused client is reset before it is counted, so accepted() leaves it out.
        if (m_refusing) {
            reset(client);
            client->deleteLater();
            continue;
        }
        ++m_accepted;
        auto *pair = new Pair;
        m_pairs.append(pair);
        pair->client = client;
        // Both sockets end up parented to the relay, so they go with it even when no Pair cleans
        // them up.
        auto *server = new QTcpSocket(this);
        pair->server = server;
        client->setParent(this);

        // The lambdas hold the raw Pair; each path that frees a Pair first disconnects its sockets
        // from this relay, so none of them runs afterwards.
        connect(client, &QTcpSocket::readyRead, this, [this, pair] {
            pair->toServer += pair->client->readAll();
            pump(*pair);
        });
        connect(server, &QTcpSocket::readyRead, this, [this, pair] {
            pair->toClient += pair->server->readAll();
            pump(*pair);
        });
        // Bytes the client sends before the target connection is up wait in toServer, and this
        // pump flushes them.
        connect(server, &QTcpSocket::connected, this, [this, pair] { pump(*pair); });
        // The flag makes a close count once, even when both disconnected and errorOccurred fire
        // for the same socket.
        const auto clientGone = [this, pair] {
            if (pair->clientGone)
                return;
            pair->clientGone = true;
            pump(*pair);
        };
        const auto serverGone = [this, pair] {
            if (pair->serverGone)
                return;
            pair->serverGone = true;
            pump(*pair);
        };
        connect(client, &QTcpSocket::disconnected, this, clientGone);
        connect(client, &QTcpSocket::errorOccurred, this, clientGone);
        connect(server, &QTcpSocket::disconnected, this, serverGone);
        connect(server, &QTcpSocket::errorOccurred, this, serverGone);
        // The connect is asynchronous; a failure arrives as errorOccurred, which marks the server
        // side gone and closes the pair.
        server->connectToHost(QHostAddress::LocalHost, m_targetPort);
    }
}

void TcpRelay::pump(Pair &pair)
{
    // While stalled, nothing is written and no pair closes. For example, a client that sends "abc"
    // and then closes has its "abc" dropped, and the server sees the close only at
    // setStalled(false).
    if (m_stalled) {
        // A side that gave up takes what it sent with it.
        if (pair.clientGone)
            pair.toServer.clear();
        if (pair.serverGone)
            pair.toClient.clear();
        return;
    }
    // Data for the target waits until its socket is connected; the client socket is already
    // connected when it is accepted.
    if (!pair.serverGone && pair.server && pair.server->state() == QAbstractSocket::ConnectedState &&
        !pair.toServer.isEmpty()) {
        pair.server->write(pair.toServer);
        pair.toServer.clear();
    }
    if (!pair.clientGone && pair.client && !pair.toClient.isEmpty()) {
        pair.client->write(pair.toClient);
        pair.toClient.clear();
    }
    // Whatever was buffered for the surviving side has just been written, so it is delivered
    // before the close.
    if (pair.clientGone || pair.serverGone)
        closePair(pair);
}

void TcpRelay::closePair(Pair &pair)
{
    // Each end closes once what it still had to deliver is written.
    for (QTcpSocket *socket : {pair.client.data(), pair.server.data()}) {
        if (socket) {
            socket->disconnect(this);
            // Unlike reset(), disconnectFromHost() lets the bytes still buffered go out before the
            // socket closes.
            socket->disconnectFromHost();
            // The socket is deleted once its close completes; a socket that is already unconnected
            // will not emit disconnected, so it is deleted at once.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            if (socket->state() == QAbstractSocket::UnconnectedState)
                socket->deleteLater();
        }
    }
    // The sockets' signals to this relay were cut above, so nothing touches the Pair after it is
    // freed.
    m_pairs.removeOne(&pair);
    delete &pair;
}
