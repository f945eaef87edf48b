/*
 * Checks the Socket.IO and Engine.IO text codecs and the reconnect back-off, all without any
 * network. parsePacket must read each valid form into a type, a namespace, an optional ack id and
 * JSON data, and must reject every malformed row with a non-empty error. Whatever encodePacket
 * writes must parse back to the same namespace and data. Further tables cover the open handshake,
 * the Engine.IO frame types, the websocket URL built from an http one, and the delays Backoff
 * gives with a fixed random source.
 */
#include "platform/socketio/backoff.h"
#include "platform/socketio/packet.h"
#include "platform/socketio/socketio_client.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace SocketIo;

class TstSocketIoPacket : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parsesPackets_data();
    void parsesPackets();
    void dropsMalformedPackets_data();
    void dropsMalformedPackets();
    void encodesPackets_data();
    void encodesPackets();
    void readsHandshake_data();
    void readsHandshake();
    void dropsMalformedEngineFrames_data();
    void dropsMalformedEngineFrames();
    void buildsEngineUrl_data();
    void buildsEngineUrl();
    void backsOff_data();
    void backsOff();
};

void TstSocketIoPacket::parsesPackets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("nsp");
    QTest::addColumn<qint64>("id"); // -1: none
    QTest::addColumn<QJsonValue>("data");

    // Undefined, not Null, stands for a packet with no payload, and that is what the parser must
    // produce for one.
    const QJsonValue none(QJsonValue::Undefined);
    // With no namespace in the text, the default "/" is reported.
    QTest::newRow("connect, default namespace") << u"0"_s << 0 << u"/"_s << -1LL << none;
    QTest::newRow("connect reply") << u"0/user,{\"sid\":\"abc\"}"_s << 0 << u"/user"_s << -1LL
                                   << QJsonValue(QJsonObject{{u"sid"_s, u"abc"_s}});
    // A namespace with no comma after it runs to the end of the text.
    QTest::newRow("connect without comma") << u"0/user"_s << 0 << u"/user"_s << -1LL << none;
    QTest::newRow("server disconnect") << u"1/user,"_s << 1 << u"/user"_s << -1LL << none;
    QTest::newRow("event") << u"2/user,[\"order_count\",{\"pending\":3}]"_s << 2 << u"/user"_s << -1LL
                           << QJsonValue(QJsonArray{u"order_count"_s, QJsonObject{{u"pending"_s, 3}}});
    // Digits between the namespace comma and the JSON form the ack id, here 12.
    QTest::newRow("event with ack id")
        << u"2/user,12[\"ping\"]"_s << 2 << u"/user"_s << 12LL << QJsonValue(QJsonArray{u"ping"_s});
    QTest::newRow("event, default namespace")
        << u"2[\"a\",1]"_s << 2 << u"/"_s << -1LL << QJsonValue(QJsonArray{u"a"_s, 1});
    QTest::newRow("ack") << u"3/user,7[\"ok\"]"_s << 3 << u"/user"_s << 7LL
                         << QJsonValue(QJsonArray{u"ok"_s});
    QTest::newRow("connect error object")
        << u"4/user,{\"message\":\"not signed in\"}"_s << 4 << u"/user"_s << -1LL
        << QJsonValue(QJsonObject{{u"message"_s, u"not signed in"_s}});
    // A connect error may carry a bare JSON string as well as an object.
    QTest::newRow("connect error text")
        << u"4/user,\"no\""_s << 4 << u"/user"_s << -1LL << QJsonValue(u"no"_s);
    QTest::newRow("unicode payload") << u"2/user,[\"m\",\"岚犇\"]"_s << 2 << u"/user"_s << -1LL
                                     << QJsonValue(QJsonArray{u"m"_s, u"岚犇"_s});
}

void TstSocketIoPacket::parsesPackets()
{
    QFETCH(QString, text);
    QFETCH(int, type);
    QFETCH(QString, nsp);
    QFETCH(qint64, id);
    QFETCH(QJsonValue, data);

    QString error;
    const std::optional<Packet> packet = parsePacket(text, &error);
    QVERIFY2(packet, qPrintable(error));
    QCOMPARE(int(packet->type), type);
    QCOMPARE(packet->nsp, nsp);
    QCOMPARE(packet->id.value_or(-1), id);
    QCOMPARE(packet->data, data);
}

void TstSocketIoPacket::dropsMalformedPackets_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QString();
    QTest::newRow("unknown type") << u"9/user,[\"a\"]"_s;
    QTest::newRow("not a digit") << u"x"_s;
    // An event needs a non-empty array that starts with a text name which is not reserved; every
    // other shape in these rows is rejected.
    QTest::newRow("event without payload") << u"2/user,"_s;
    QTest::newRow("event payload not JSON") << u"2/user,[\"a\""_s;
    QTest::newRow("event payload an object") << u"2/user,{\"a\":1}"_s;
    QTest::newRow("event payload empty array") << u"2/user,[]"_s;
    QTest::newRow("event name not text") << u"2/user,[1,2]"_s;
    QTest::newRow("event name reserved") << u"2/user,[\"disconnect\"]"_s;
    // The payload must be exactly one JSON value: trailing text, a second value, or text that
    // would only parse if wrapped is refused.
    QTest::newRow("trailing garbage") << u"2/user,[\"a\"]x"_s;
    QTest::newRow("two JSON values") << u"2/user,[\"a\"],[\"b\"]"_s;
    QTest::newRow("bracket injection") << u"2/user,1],[2"_s;
    QTest::newRow("connect payload an array") << u"0/user,[1]"_s;
    QTest::newRow("disconnect with payload") << u"1/user,{}"_s;
    QTest::newRow("connect error without payload") << u"4/user,"_s;
    QTest::newRow("connect error a number") << u"4/user,5"_s;
    QTest::newRow("ack without id") << u"3/user,[\"ok\"]"_s;
    QTest::newRow("ack payload an object") << u"3/user,1{}"_s;
    // An id beyond the 64-bit range must be refused.
    QTest::newRow("ack id overflowing") << u"3/user,99999999999999999999[\"ok\"]"_s;
    // Binary packets, types 5 and 6, are refused.
    QTest::newRow("binary event") << u"51-/user,[\"a\",{\"_placeholder\":true,\"num\":0}]"_s;
    QTest::newRow("binary ack") << u"61-/user,3[]"_s;
    QTest::newRow("namespace eats payload") << u"2/user[\"a\",1]"_s;
}

void TstSocketIoPacket::dropsMalformedPackets()
{
    QFETCH(QString, text);
    QString error;
    QVERIFY(!parsePacket(text, &error));
    // Each rejection must also say why.
    QVERIFY(!error.isEmpty());
}

void TstSocketIoPacket::encodesPackets_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("nsp");
    QTest::addColumn<qint64>("id");
    QTest::addColumn<QJsonValue>("data");
    QTest::addColumn<QString>("text");

    const QJsonValue none(QJsonValue::Undefined);
    // A non-default namespace ends in a comma even when there is no data, while the default one is
    // left out entirely.
    QTest::newRow("connect") << 0 << u"/user"_s << -1LL << none << u"0/user,"_s;
    QTest::newRow("connect, default namespace") << 0 << u"/"_s << -1LL << none << u"0"_s;
    QTest::newRow("disconnect") << 1 << u"/user"_s << -1LL << none << u"1/user,"_s;
    QTest::newRow("msg") << 2 << u"/user"_s << -1LL << QJsonValue(QJsonArray{u"msg"_s, u"test"_s})
                         << u"2/user,[\"msg\",\"test\"]"_s;
    QTest::newRow("msg with ack") << 2 << u"/user"_s << 4LL << QJsonValue(QJsonArray{u"msg"_s})
                                  << u"2/user,4[\"msg\"]"_s;
}

void TstSocketIoPacket::encodesPackets()
{
    QFETCH(int, type);
    QFETCH(QString, nsp);
    QFETCH(qint64, id);
    QFETCH(QJsonValue, data);
    QFETCH(QString, text);

    Packet packet{PacketType(type), nsp, id < 0 ? std::nullopt : std::optional<qint64>(id), data};
    QCOMPARE(encodePacket(packet), text);
    // What we send, we can read back.
    const std::optional<Packet> back = parsePacket(text);
    QVERIFY(back);
    QCOMPARE(back->nsp, nsp);
    QCOMPARE(back->data, data);
}

void TstSocketIoPacket::readsHandshake_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("valid");

    // Only this row is valid, and its sid and ping times are checked below; the extra maxPayload
    // field does not stop it being read.
    QTest::newRow("socket.io 4") << u"{\"sid\":\"s1\",\"upgrades\":[],\"pingInterval\":25000,"
                                    "\"pingTimeout\":20000,\"maxPayload\":1000000}"_s
                                 << true;
    QTest::newRow("not JSON") << u"{sid"_s << false;
    QTest::newRow("an array") << u"[1]"_s << false;
    QTest::newRow("no sid") << u"{\"pingInterval\":1,\"pingTimeout\":1}"_s << false;
    QTest::newRow("sid a number") << u"{\"sid\":5,\"pingInterval\":1,\"pingTimeout\":1}"_s << false;
    QTest::newRow("no ping times") << u"{\"sid\":\"s\"}"_s << false;
    QTest::newRow("ping time text") << u"{\"sid\":\"s\",\"pingInterval\":\"1\",\"pingTimeout\":1}"_s << false;
    // Ping times must be positive whole numbers that fit the int fields, so zero, a fraction, text
    // and 1e300 are all refused.
    QTest::newRow("ping time zero") << u"{\"sid\":\"s\",\"pingInterval\":0,\"pingTimeout\":1}"_s << false;
    QTest::newRow("ping time fraction")
        << u"{\"sid\":\"s\",\"pingInterval\":1.5,\"pingTimeout\":1}"_s << false;
    QTest::newRow("ping time huge") << u"{\"sid\":\"s\",\"pingInterval\":1e300,\"pingTimeout\":1}"_s << false;
}

void TstSocketIoPacket::readsHandshake()
{
    QFETCH(QString, data);
    QFETCH(bool, valid);
    const std::optional<OpenInfo> info = parseOpenInfo(data);
    QCOMPARE(info.has_value(), valid);
    if (valid) {
        QCOMPARE(info->sid, u"s1"_s);
        QCOMPARE(info->pingIntervalMs, 25000);
        QCOMPARE(info->pingTimeoutMs, 20000);
    }
}

void TstSocketIoPacket::dropsMalformedEngineFrames_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<bool>("valid");

    // Engine.IO types 2 (ping), 4 (message) and 6 (noop) are accepted; 7, a letter or an empty
    // frame are not.
    QTest::newRow("ping") << u"2"_s << true;
    QTest::newRow("message") << u"42/user,[\"a\"]"_s << true;
    QTest::newRow("noop") << u"6"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("type 7") << u"7"_s << false;
    QTest::newRow("letter") << u"b64"_s << false;
}

void TstSocketIoPacket::dropsMalformedEngineFrames()
{
    QFETCH(QString, frame);
    QFETCH(bool, valid);
    QCOMPARE(parseEnginePacket(frame).has_value(), valid);
}

void TstSocketIoPacket::buildsEngineUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("engine");

    // http maps to ws and https to wss, case-insensitively, and the port is kept. The namespace
    // path /user is replaced by /socket.io/, and the Engine.IO version and transport go into the
    // query.
    QTest::newRow("http") << u"http://127.0.0.1:3000/user"_s
                          << u"ws://127.0.0.1:3000/socket.io/?EIO=4&transport=websocket"_s;
    QTest::newRow("https") << u"https://api.example.invalid/user"_s
                           << u"wss://api.example.invalid/socket.io/?EIO=4&transport=websocket"_s;
    QTest::newRow("https with port")
        << u"HTTPS://api.example.invalid:8443/user"_s
        << u"wss://api.example.invalid:8443/socket.io/?EIO=4&transport=websocket"_s;
}

void TstSocketIoPacket::buildsEngineUrl()
{
    QFETCH(QString, url);
    QFETCH(QString, engine);
    QCOMPARE(SocketIoClient::engineUrl(QUrl(url)).toString(), engine);
}

void TstSocketIoPacket::backsOff_data()
{
    QTest::addColumn<double>("jitter");
    QTest::addColumn<double>("random");
    QTest::addColumn<QList<int>>("delays");

    // Doubling from 100 up to the ceiling of 1000.
    QTest::newRow("no jitter") << 0.0 << 0.0 << QList<int>{100, 200, 400, 800, 1000, 1000};
    // rand 0.25: floor(2.5) is even, so the delay shrinks by a quarter of the jitter.
    QTest::newRow("jitter down") << 0.5 << 0.25 << QList<int>{88, 175, 350, 700, 1000};
    // rand 0.35: floor(3.5) is odd, so it grows, but never past the ceiling.
    QTest::newRow("jitter up") << 0.5 << 0.35 << QList<int>{117, 235, 470, 940, 1000};
}

void TstSocketIoPacket::backsOff()
{
    QFETCH(double, jitter);
    QFETCH(double, random);
    QFETCH(QList<int>, delays);

    // Backoff is built with 100 and 1000, the row's jitter, and a random source that always
    // returns the row's value. The expected delays fit a deviation of floor(delay × jitter ×
    // random), taken off or added. For example, 100 × 0.5 × 0.25 = 12.5 floors to 12 and gives 88,
    // while 100 × 0.5 × 0.35 = 17.5 floors to 17 and gives 117.
    Backoff backoff(100, 1000, jitter, [random] { return random; });
    for (int expected : delays)
        QCOMPARE(backoff.next(), expected);
    // Every call to next() counts as one attempt.
    QCOMPARE(backoff.attempts(), delays.size());
    backoff.reset();
    QCOMPARE(backoff.attempts(), 0);
    // After reset the first delay starts again from 100. With the largest jitter in these rows,
    // 0.5, it can grow by at most 50, hence 150.
    QVERIFY(backoff.next() <= 150);

    // Long outages keep returning the ceiling (no overflow of the doubling).
    for (int i = 0; i < 100; ++i)
        QVERIFY(backoff.next() <= 1000);
    // Even after more than a hundred doublings the delay is still positive.
    QCOMPARE(backoff.next() > 0, true);
}

STATION_TEST_MAIN(TstSocketIoPacket)
#include "tst_socketio_packet.moc"
