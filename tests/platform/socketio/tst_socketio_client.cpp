#include "platform/socketio/socketio_client.h"
#include "support/standin_server.h"
#include "support/test_base.h"

#include <QCryptographicHash>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>
#include <QtEndian>
#include <QWebSocket>
#include <QWebSocketServer>

using namespace Qt::StringLiterals;

namespace {

// Reconnect settings that every client in this file is built with, including those made by
// makeClient.
SocketIoClient::ReconnectOptions quickReconnect()
{
    return {20, 100, 0.5};
}

// A hand-driven Engine.IO peer for what a real server will not do on
// request: keep quiet past its own ping window, or send broken frames.
class ScriptedPeer : public QObject
{
    Q_OBJECT
public:
    // Listens on a free localhost port. Each new websocket is parented to the peer and is sent the
    // Engine.IO open packet at once, with both ping interval and ping timeout set to
    // pingIntervalMs. The only frame answered is the namespace connect "40/user,", which gets a
    // connect reply carrying a session id.
    explicit ScriptedPeer(int pingIntervalMs)
        : m_server(u"peer"_s, QWebSocketServer::NonSecureMode), m_pingIntervalMs(pingIntervalMs)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QWebSocketServer::newConnection, this, [this] {
            QWebSocket *ws = m_server.nextPendingConnection();
            ws->setParent(this);
            m_clients.append(ws);
            // The upgrade request of every connection is kept, so tests can check the path and
            // query the client used and count reconnections.
            requests.append(ws->requestUrl());
            connect(ws, &QWebSocket::textMessageReceived, this, [this, ws](const QString &frame) {
                received.append(frame);
                if (frame == u"40/user,"_s)
                    ws->sendTextMessage(u"40/user,{\"sid\":\"ns1\"}"_s);
            });
            ws->sendTextMessage(
                u"0{\"sid\":\"e1\",\"upgrades\":[],\"pingInterval\":%1,\"pingTimeout\":%1}"_s.arg(
                    m_pingIntervalMs));
        });
    }

    // The client turns this http URL into its websocket endpoint; /user is the namespace it joins.
    [[nodiscard]] QUrl url() const { return QUrl(u"http://127.0.0.1:%1/user"_s.arg(m_server.serverPort())); }
    [[nodiscard]] QWebSocket *last() const { return m_clients.isEmpty() ? nullptr : m_clients.last(); }

    QList<QUrl> requests;
    QStringList received;

private:
    QWebSocketServer m_server;
    QList<QWebSocket *> m_clients;
    int m_pingIntervalMs;
};

// An Engine.IO peer that writes its websocket frames byte by byte, for
// what no websocket server sends: a frame header announcing more than the
// client takes, with no payload behind it.
class RawPeer : public QObject
{
    Q_OBJECT
public:
    RawPeer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        // Each connection replaces the current socket and resets the buffer and the upgrade flag,
        // so a reconnecting client gets a fresh handshake. Data from an older socket is ignored,
        // while a disconnect from any socket still counts in closed.
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket *socket = m_server.nextPendingConnection();
            socket->setParent(this);
            m_socket = socket;
            ++connections;
            m_in.clear();
            m_upgraded = false;
            connect(socket, &QTcpSocket::disconnected, this, [this] { ++closed; });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                if (socket == m_socket)
                    read(socket->readAll());
            });
        });
    }

    [[nodiscard]] QUrl url() const { return QUrl(u"http://127.0.0.1:%1/user"_s.arg(m_server.serverPort())); }

    // A server's frame header: unmasked, 8-byte length where it needs one.
    static QByteArray header(quint8 opcode, bool final, quint64 length)
    {
        // FIN is the top bit of the first byte and the opcode the low bits; no mask bit is set, as
        // server frames are unmasked. Example: a length of 1,048,576 exceeds 0xffff, so the header
        // is 0x81, then 127, then eight big-endian length bytes, ten bytes in all.
        QByteArray bytes(1, char((final ? 0x80 : 0) | opcode));
        if (length < 126) {
            bytes.append(char(length));
        } else if (length <= 0xffff) {
            bytes.append(char(126));
            bytes.append(char(length >> 8)).append(char(length & 0xff));
        } else {
            bytes.append(char(127));
            QByteArray size(8, Qt::Uninitialized);
            qToBigEndian(length, size.data());
            bytes.append(size);
        }
        return bytes;
    }
    static QByteArray frame(quint8 opcode, bool final, const QByteArray &payload)
    {
        return header(opcode, final, quint64(payload.size())) + payload;
    }
    // Writes to the latest connection, so callers write only after the client has connected.
    void write(const QByteArray &bytes) { m_socket->write(bytes); }

    int connections = 0;
    int closed = 0;
    // Text payloads of the client's frames, already unmasked.
    QStringList received;
    // Of the client's close frames.
    QList<int> closeCodes;

Q_SIGNALS:
    void namespaceConnected();

private:
    // Buffers bytes until whole units are present: first the HTTP upgrade request up to its blank
    // line, then complete websocket frames. An incomplete frame stays in m_in until the next
    // readyRead adds the rest.
    void read(const QByteArray &bytes)
    {
        m_in += bytes;
        if (!m_upgraded) {
            const qsizetype end = m_in.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            QByteArray key;
            for (const QByteArray &line : m_in.left(end).split('\n')) {
                if (line.toLower().startsWith("sec-websocket-key:"))
                    key = line.mid(18).trimmed();
            }
            m_in.remove(0, end + 4);
            m_upgraded = true;
            // The accept value the websocket handshake requires: SHA-1 of the client's key joined
            // with the protocol's fixed GUID, in base64. Without it the client would not accept
            // the upgrade.
            const QByteArray accept = QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11",
                                                               QCryptographicHash::Sha1)
                                          .toBase64();
            write("HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                  "Sec-WebSocket-Accept: " +
                  accept + "\r\n\r\n");
            // The Engine.IO open packet, with 60-second ping times so the client's ping watchdog
            // stays quiet for the length of a test.
            write(
                frame(0x1, true, R"(0{"sid":"e1","upgrades":[],"pingInterval":60000,"pingTimeout":60000})"));
        }
        // The client's frames, masked, each whole before it is read.
        while (m_in.size() >= 2) {
            // Example: a close frame with code 1009 arrives as two header bytes (opcode 0x8, and
            // length 2 once the mask bit is stripped by & 0x7f), a 4-byte mask and 2 masked bytes.
            // Once unmasked, those two bytes read big-endian give 1009.
            const quint8 opcode = quint8(m_in[0]) & 0x0f;
            quint64 length = quint8(m_in[1]) & 0x7f;
            qsizetype at = 2;
            if (length == 126) {
                if (m_in.size() < 4)
                    return;
                length = qFromBigEndian<quint16>(m_in.constData() + 2);
                at = 4;
            } else if (length == 127) {
                if (m_in.size() < 10)
                    return;
                length = qFromBigEndian<quint64>(m_in.constData() + 2);
                at = 10;
            }
            // Waits until the header, the 4-byte mask key every client frame carries and the whole
            // payload are all buffered; nothing is consumed before that.
            if (quint64(m_in.size()) < at + 4 + length)
                return;
            const QByteArray mask = m_in.mid(at, 4);
            QByteArray payload = m_in.mid(at + 4, qsizetype(length));
            for (qsizetype i = 0; i < payload.size(); ++i)
                payload[i] = char(payload[i] ^ mask[i % 4]);
            m_in.remove(0, at + 4 + qsizetype(length));
            if (opcode == 0x8 && payload.size() >= 2) {
                closeCodes.append(qFromBigEndian<quint16>(payload.constData()));
            } else if (opcode == 0x1) {
                received.append(QString::fromUtf8(payload));
                // Answering the namespace connect completes the client's connection, and
                // namespaceConnected marks that point.
                if (payload == "40/user,") {
                    write(frame(0x1, true, R"(40/user,{"sid":"ns1"})"));
                    Q_EMIT namespaceConnected();
                }
            }
        }
    }

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_in;
    bool m_upgraded = false;
};

} // namespace

class TstSocketIoClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void connectsWithHeaders_data();
    void connectsWithHeaders();
    void refusedHandshakeIsRetried();
    void emitsAndReceivesEvents();
    void reconnectsAfterTransportLoss();
    void serverDisconnectWaitsForRequest();
    void closeStopsReconnection();
    void pingWatchdogEndsSilentConnection();
    void dropsMalformedFramesAndStaysConnected();
    void boundsTheMessagesItTakes_data();
    void boundsTheMessagesItTakes();

private:
    std::unique_ptr<SocketIoClient> makeClient(const QByteArray &uid = "7", const QByteArray &token = "tkn");
    int seen(const QString &key) { return m_standin->get(u"/standin/live"_s)[key].toInt(-1); }

    std::unique_ptr<StandinServer> m_standin;
};

void TstSocketIoClient::initTestCase()
{
    m_standin = std::make_unique<StandinServer>(QStringList{u"--uid"_s, u"7"_s, u"--token"_s, u"tkn"_s});
    QVERIFY2(m_standin->start(), qPrintable(m_standin->error()));
}

void TstSocketIoClient::init()
{
    // Counters start at zero for every test, and the reset's reply must show no live connection
    // left over from the test before.
    QCOMPARE(m_standin->post(u"/standin/live/reset"_s)[u"live"_s].toInt(-1), 0);
}

void TstSocketIoClient::cleanup()
{
    if (QTest::currentTestFailed())
        qWarning().noquote() << m_standin->output();
}

void TstSocketIoClient::cleanupTestCase()
{
    m_standin.reset();
}

std::unique_ptr<SocketIoClient> TstSocketIoClient::makeClient(const QByteArray &uid, const QByteArray &token)
{
    SocketIoClient::Options options;
    options.url = QUrl(m_standin->baseUrl() + u"/user"_s);
    // A null uid or token leaves that header out entirely. An empty but non-null value would still
    // be sent.
    if (!uid.isNull())
        options.extraHeaders.append({"uid", uid});
    if (!token.isNull())
        options.extraHeaders.append({"token", token});
    options.reconnect = quickReconnect();
    return std::make_unique<SocketIoClient>(options);
}

void TstSocketIoClient::connectsWithHeaders_data()
{
    QTest::addColumn<QByteArray>("uid");
    QTest::addColumn<QByteArray>("token");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("signed-in user") << "7"_ba
                                    << "tkn"_ba << true;
    QTest::newRow("wrong token") << "7"_ba
                                 << "other"_ba << false;
    QTest::newRow("wrong uid") << "8"_ba
                               << "tkn"_ba << false;
    // A default-constructed QByteArray is null, so makeClient sends neither header.
    QTest::newRow("no headers") << QByteArray() << QByteArray() << false;
}

void TstSocketIoClient::connectsWithHeaders()
{
    QFETCH(QByteArray, uid);
    QFETCH(QByteArray, token);
    QFETCH(bool, accepted);

    auto client = makeClient(uid, token);
    QSignalSpy connected(client.get(), &SocketIoClient::connected);
    QSignalSpy refused(client.get(), &SocketIoClient::connectError);
    QSignalSpy attempts(client.get(), &SocketIoClient::reconnectAttempt);
    client->open();

    if (accepted) {
        QVERIFY(connected.wait());
        QCOMPARE(client->state(), SocketIoClient::State::Connected);
        QVERIFY(!client->sid().isEmpty());
        QCOMPARE(seen(u"connections"_s), 1);
        QVERIFY(refused.isEmpty());
    } else {
        QVERIFY(refused.wait());
        QCOMPARE(refused.first().first().toJsonValue()[u"message"_s].toString(), u"not signed in"_s);
        // A refused handshake is tried again with the back-off.
        QCOMPARE(client->state(), SocketIoClient::State::Reconnecting);
        QVERIFY(attempts.wait());
        QTRY_VERIFY(seen(u"refused"_s) >= 2);
        QCOMPARE(seen(u"connections"_s), 0);
        client->close();
        QCOMPARE(client->state(), SocketIoClient::State::Disconnected);
    }
}

// The server refuses one handshake, then takes the next: the channel comes up
// by itself, and the counters flow again.
void TstSocketIoClient::refusedHandshakeIsRetried()
{
    m_standin->post(u"/standin/live/refuse_next"_s, R"({"count": 1})");
    auto client = makeClient();
    QSignalSpy connected(client.get(), &SocketIoClient::connected);
    QSignalSpy refused(client.get(), &SocketIoClient::connectError);
    QSignalSpy events(client.get(), &SocketIoClient::eventReceived);
    client->open();
    QVERIFY(refused.wait());
    QCOMPARE(refused.first().first().toJsonValue()[u"message"_s].toString(), u"try again later"_s);
    QVERIFY(connected.wait());
    // Only the first handshake was refused; the retry connected without a second error.
    QCOMPARE(refused.size(), 1);
    QCOMPARE(seen(u"connections"_s), 1);
    QVERIFY(client->emitEvent(u"msg"_s, {u"test"_s}));
    QTRY_COMPARE(events.size(), 1);
}

void TstSocketIoClient::emitsAndReceivesEvents()
{
    auto client = makeClient();
    QSignalSpy connected(client.get(), &SocketIoClient::connected);
    QSignalSpy events(client.get(), &SocketIoClient::eventReceived);
    client->open();
    QVERIFY(connected.wait());

    // A client that was never opened refuses to emit and returns false.
    QVERIFY(!makeClient()->emitEvent(u"msg"_s, {u"not connected"_s}));

    QJsonArray ackArgs;
    bool acked = false;
    QVERIFY(client->emitEvent(u"msg"_s, {u"test"_s}, [&](const QJsonArray &args) {
        acked = true;
        ackArgs = args;
    }));
    QTRY_VERIFY(acked);
    QCOMPARE(ackArgs, QJsonArray{u"ok"_s});

    // The stand-in answers every "msg" with the counters.
    QTRY_COMPARE(events.size(), 1);
    QCOMPARE(events.first().at(0).toString(), u"order_count"_s);
    const QJsonArray args = events.first().at(1).toJsonArray();
    QCOMPARE(args.first()[u"loader_taking"_s].toInt(), 2);

    // A posted count reaches the client as an order_count event whose argument array holds the
    // posted object.
    m_standin->post(u"/standin/live/order_count"_s, R"({"pending": 9})");
    QTRY_COMPARE(events.size(), 2);
    const QJsonArray expected{QJsonObject{{u"pending"_s, 9}}};
    QCOMPARE(events.last().at(1).toJsonArray(), expected);
}

void TstSocketIoClient::reconnectsAfterTransportLoss()
{
    auto client = makeClient();
    QSignalSpy connected(client.get(), &SocketIoClient::connected);
    QSignalSpy disconnected(client.get(), &SocketIoClient::disconnected);
    QSignalSpy attempts(client.get(), &SocketIoClient::reconnectAttempt);
    client->open();
    QVERIFY(connected.wait());

    m_standin->post(u"/standin/live/drop"_s);
    QTRY_COMPARE(disconnected.size(), 1);
    QCOMPARE(disconnected.first().first().toString(), u"transport close"_s);
    QTRY_COMPARE(connected.size(), 2);
    QCOMPARE(attempts.size(), 1);
    QCOMPARE(client->state(), SocketIoClient::State::Connected);
    QCOMPARE(seen(u"connections"_s), 2);
    QCOMPARE(seen(u"live"_s), 1);
}

void TstSocketIoClient::serverDisconnectWaitsForRequest()
{
    auto client = makeClient();
    QSignalSpy connected(client.get(), &SocketIoClient::connected);
    QSignalSpy disconnected(client.get(), &SocketIoClient::disconnected);
    client->open();
    QVERIFY(connected.wait());

    m_standin->post(u"/standin/live/kick"_s);
    QTRY_COMPARE(disconnected.size(), 1);
    QCOMPARE(disconnected.first().first().toString(), u"io server disconnect"_s);
    // A disconnect the server asks for does not start automatic reconnection: the client stays
    // Disconnected until requestReconnect.
    QCOMPARE(client->state(), SocketIoClient::State::Disconnected);

    client->requestReconnect();
    QCOMPARE(client->state(), SocketIoClient::State::Reconnecting);
    client->requestReconnect(); // one under way already: it continues
    QVERIFY(connected.wait());
    QCOMPARE(seen(u"connections"_s), 2);
    QCOMPARE(seen(u"live"_s), 1);
}

void TstSocketIoClient::closeStopsReconnection()
{
    auto client = makeClient();
    QSignalSpy connected(client.get(), &SocketIoClient::connected);
    QSignalSpy disconnected(client.get(), &SocketIoClient::disconnected);
    QSignalSpy attempts(client.get(), &SocketIoClient::reconnectAttempt);
    client->open();
    QVERIFY(connected.wait());

    client->close();
    // close() emits disconnected before it returns, so no wait is needed here.
    QCOMPARE(disconnected.size(), 1);
    QCOMPARE(disconnected.first().first().toString(), u"io client disconnect"_s);
    QTRY_COMPARE(seen(u"live"_s), 0);
    // After a deliberate close, requestReconnect leaves the client as it is.
    client->requestReconnect();
    QCOMPARE(client->state(), SocketIoClient::State::Disconnected);

    // Closed while waiting to reconnect after a loss: the wait is cancelled.
    client->open();
    QVERIFY(connected.wait());
    m_standin->post(u"/standin/live/drop"_s);
    QTRY_COMPARE(client->state(), SocketIoClient::State::Reconnecting);
    client->close();
    QVERIFY(!attempts.wait(500));
    QCOMPARE(client->state(), SocketIoClient::State::Disconnected);
    // Two websocket transports in all, one from each open() call; the cancelled reconnect never
    // made a third.
    QCOMPARE(seen(u"transports"_s), 2);
}

void TstSocketIoClient::pingWatchdogEndsSilentConnection()
{
    // The peer uses a 40 ms interval and a 40 ms timeout and never pings. The watchdog therefore
    // ends the link about 80 ms after it opens.
    ScriptedPeer peer(40);
    SocketIoClient::Options options;
    options.url = peer.url();
    options.reconnect = quickReconnect();
    SocketIoClient client(options);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    client.open();
    QVERIFY(connected.wait());

    // The first upgrade request shows the endpoint the client built from the http URL: path
    // /socket.io/, Engine.IO version 4 and the websocket transport.
    const QUrlQuery query(peer.requests.first());
    QCOMPARE(peer.requests.first().path(), u"/socket.io/"_s);
    QCOMPARE(query.queryItemValue(u"EIO"_s), u"4"_s);
    QCOMPARE(query.queryItemValue(u"transport"_s), u"websocket"_s);

    // The peer never pings: after interval + timeout the link counts as lost.
    QVERIFY(disconnected.wait());
    QCOMPARE(disconnected.first().first().toString(), u"ping timeout"_s);
    QTRY_COMPARE(connected.size(), 2);
    // Exactly two upgrade requests: the first link and the reconnect after the timeout.
    QCOMPARE(peer.requests.size(), 2);
}

void TstSocketIoClient::dropsMalformedFramesAndStaysConnected()
{
    // A 60-second ping window keeps the watchdog out of this test.
    ScriptedPeer peer(60000);
    SocketIoClient::Options options;
    options.url = peer.url();
    options.reconnect = quickReconnect();
    SocketIoClient client(options);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy events(&client, &SocketIoClient::eventReceived);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    client.open();
    QVERIFY(connected.wait());

    QWebSocket *ws = peer.last();
    // Each of these frames must be dropped without producing an event or a disconnect. They are:
    // an empty frame, unknown or bare types, broken or wrongly shaped event payloads, another
    // namespace, acks without a known id, a second open packet, a binary event, a late refusal and
    // a connect without an object.
    for (const QString &frame :
         {u""_s, u"9"_s, u"4"_s, u"42/user,["_s, u"42/user,{}"_s, u"42/other,[\"x\"]"_s,
          u"43/user,[\"no id\"]"_s, u"43/user,99[\"unknown ack\"]"_s,
          u"0{\"sid\":\"again\",\"pingInterval\":1,\"pingTimeout\":1}"_s,
          u"451-/user,[\"bin\",{\"_placeholder\":true,\"num\":0}]"_s,
          // a refusal while connected, a second connect without an object
          u"44/user,{\"message\":\"late\"}"_s, u"40/user,\"sid\""_s})
        ws->sendTextMessage(frame);
    // A binary websocket message, which must also be ignored.
    ws->sendBinaryMessage("\x04\x01\x02"_ba);
    // A ping, which must still be answered with "3" after all the rejected input.
    ws->sendTextMessage(u"2"_s);
    ws->sendTextMessage(u"42/user,[\"order_count\",{\"pending\":1}]"_s);

    // Frames arrive in order, so once the valid event is seen every earlier frame has been
    // handled. A count of one shows that none of the earlier frames produced an event.
    QVERIFY(events.wait());
    QCOMPARE(events.size(), 1);
    QCOMPARE(events.first().at(0).toString(), u"order_count"_s);
    QTRY_VERIFY(peer.received.contains(u"3"_s)); // the ping was answered
    QVERIFY(disconnected.isEmpty());
    QCOMPARE(client.state(), SocketIoClient::State::Connected);
}

void TstSocketIoClient::boundsTheMessagesItTakes_data()
{
    // The bound under test is 1 MiB, which is 1,048,576 bytes.
    constexpr qsizetype bound = 1024 * 1024;
    // An event of `size` bytes, "pending": 1 and padding.
    const auto event = [](qsizetype size) {
        const QByteArray head = R"(42/user,["order_count",{"pending":1,"pad":")";
        const QByteArray tail = R"("}])";
        // Pads with 'x' so the whole message is exactly size bytes. At the bound, the padding is
        // 1,048,576 minus the lengths of head and tail.
        return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
    };
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a frame at the bound") << RawPeer::frame(0x1, true, event(bound)) << true;
    // Only the header: a client that waited for the payload would sit there.
    QTest::newRow("a frame one byte over, announced") << RawPeer::header(0x1, true, bound + 1) << false;
    // 1024 times the bound, 1 GiB, is announced with nothing behind it.
    QTest::newRow("a gigabyte announced") << RawPeer::header(0x1, true, 1024 * bound) << false;
    const QByteArray message = event(bound + 1);
    // Each fragment alone stays under the bound: the first carries 524,288 bytes and the
    // continuation (opcode 0x0) the remaining 524,289. Only the joined message is one byte too
    // big.
    QTest::newRow("fragments past the bound") << RawPeer::frame(0x1, false, message.left(bound / 2)) +
                                                     RawPeer::frame(0x0, true, message.mid(bound / 2))
                                              << false;
}

void TstSocketIoClient::boundsTheMessagesItTakes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    RawPeer peer;
    SocketIoClient::Options options;
    options.url = peer.url();
    options.reconnect = quickReconnect();
    SocketIoClient client(options);
    QSignalSpy connected(&client, &SocketIoClient::connected);
    QSignalSpy events(&client, &SocketIoClient::eventReceived);
    QSignalSpy disconnected(&client, &SocketIoClient::disconnected);
    client.open();
    QVERIFY(connected.wait());

    // The raw bytes go straight onto the client's socket, after the handshake has completed.
    peer.write(bytes);
    if (taken) {
        QVERIFY(events.wait());
        QCOMPARE(events.first().at(1).toJsonArray().first()[u"pending"_s].toInt(), 1);
        QCOMPARE(peer.closed, 0);
        QCOMPARE(client.state(), SocketIoClient::State::Connected);
        return;
    }
    // Refused as too big (1009) and the connection closed, then a fresh one.
    QVERIFY(disconnected.wait());
    QCOMPARE(disconnected.first().first().toString(), u"transport close"_s);
    QTRY_COMPARE(peer.closeCodes, QList<int>{QWebSocketProtocol::CloseCodeTooMuchData});
    QTRY_COMPARE(peer.closed, 1);
    QTRY_COMPARE(connected.size(), 2);
    // The peer saw two connections, the refused one and the reconnect, and the oversized input
    // never produced an event.
    QCOMPARE(peer.connections, 2);
    QVERIFY(events.isEmpty());
}

// The generated moc file is included because the Q_OBJECT classes are declared in this .cpp file.
STATION_TEST_MAIN(TstSocketIoClient)
#include "tst_socketio_client.moc"
