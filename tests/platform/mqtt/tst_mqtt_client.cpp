#include "platform/mqtt/mqtt_client.h"
#include "support/message_log.h"
#include "support/mosquitto_broker.h"
#include "support/standin_server.h"
#include "support/test_base.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The tests' own login, which may use every topic.
const QString tester = u"tester"_s;

MqttClient::Options quickOptions(const QString &id)
{
    MqttClient::Options options;
    options.clientId = [id] { return id; };
    return options;
}
} // namespace

// Against a real mosquitto broker on a free loopback port.
class TstMqttClient : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void connectMessageAndRoundTrip_data();
    void connectMessageAndRoundTrip();
    void publishWithoutConnectionSendsNothing();
    void retriesWithBackoffAndSubscribesOnConnect();
    void brokerRestartResubscribesWithoutReplay();
    void appDisconnectStopsReconnecting();
    void refusedLoginIsNotRetried_data();
    void refusedLoginIsNotRetried();
    void droppedConnectionLeavesItsWill();
    void disconnectDeliversWhatIsInFlight();
    void developmentBuildsOnly_data();
    void developmentBuildsOnly();
    void tlsVerifiesTheBroker();

private:
    bool waitConnected(MqttClient &client);

    MosquittoBroker m_broker;
};

void TstMqttClient::initTestCase()
{
    QVERIFY(m_broker.addLogin(tester, u"tester-password"_s, {u"topic readwrite #"_s}));
    QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
}

void TstMqttClient::cleanup()
{
    if (!m_broker.isRunning())
        QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
}

bool TstMqttClient::waitConnected(MqttClient &client)
{
    if (client.isConnected())
        return true;
    QSignalSpy connected(&client, &MqttClient::connected);
    return connected.wait(5000);
}

void TstMqttClient::connectMessageAndRoundTrip_data()
{
    QTest::addColumn<int>("qos");
    QTest::newRow("at most once") << 0;
    QTest::newRow("at least once") << 1;
    QTest::newRow("exactly once") << 2;
}

void TstMqttClient::connectMessageAndRoundTrip()
{
    QFETCH(int, qos);
    const QString id = u"round-trip-%1"_s.arg(qos);
    MqttClient::Options options = quickOptions(id);
    options.will = [] { return MqttClient::Will{u"willtopic"_s, "My Will message", 1, false}; };
    MqttClient client(m_broker.link(tester), options);
    QSignalSpy subscribed(&client, &MqttClient::subscribed);
    QSignalSpy received(&client, &MqttClient::messageReceived);
    QSignalSpy published(&client, &MqttClient::published);
    client.subscribe(u"echo/%1"_s.arg(qos), qos);
    client.connectToBroker();
    QCOMPARE(client.state(), MqttClient::State::Connecting);
    QVERIFY(waitConnected(client));
    QTRY_COMPARE(subscribed.size(), 1);
    QCOMPARE(subscribed.takeFirst().at(0).toString(), u"echo/%1"_s.arg(qos));

    // MQTT 3.1.1 ("p2"), clean session ("c1"), keep-alive 20 s, our login.
    QTRY_VERIFY(m_broker.log().contains(u"as %1 (p2, c1, k20, u'tester')"_s.arg(id)));

    const QByteArray payload("\x00\x01 bytes \xff", 10);
    const std::optional<qint64> sent = client.publish(u"echo/%1"_s.arg(qos), payload, qos);
    QVERIFY(sent);
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(1).toByteArray(), payload);
    QTRY_COMPARE(published.size(), 1);
    QCOMPARE(published.at(0).at(0).toLongLong(), *sent);

    QSignalSpy disconnected(&client, &MqttClient::disconnected);
    client.disconnectFromBroker();
    QVERIFY(disconnected.size() == 1 || disconnected.wait(2000));
    QCOMPARE(disconnected.at(0).at(0).toBool(), true);
    QCOMPARE(client.state(), MqttClient::State::Disconnected);
    QTRY_VERIFY(m_broker.log().contains(u"Client %1 disconnected."_s.arg(id)));
}

void TstMqttClient::publishWithoutConnectionSendsNothing()
{
    MqttClient listener(m_broker.link(tester), quickOptions(u"listener-a"_s));
    QSignalSpy received(&listener, &MqttClient::messageReceived);
    listener.subscribe(u"stale/#"_s, 1);
    listener.connectToBroker();
    QVERIFY(waitConnected(listener));

    MqttClient client(m_broker.link(tester), quickOptions(u"late-sender"_s));
    QVERIFY(!client.publish(u"stale/before"_s, "x", 1));
    client.connectToBroker();
    QVERIFY(!client.publish(u"stale/connecting"_s, "x", 1));
    QVERIFY(waitConnected(client));
    QVERIFY(client.publish(u"stale/after"_s, "y", 1));
    QTRY_COMPARE(received.size(), 1);
    QTest::qWait(50); // a time under test: nothing more arrives within it
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toString(), u"stale/after"_s);
}

void TstMqttClient::retriesWithBackoffAndSubscribesOnConnect()
{
    m_broker.stop();
    MqttClient client(m_broker.link(tester), quickOptions(u"patient"_s));
    QSignalSpy failed(&client, &MqttClient::disconnected);
    QSignalSpy subscribed(&client, &MqttClient::subscribed);
    client.subscribe(u"state/1"_s, 0);
    client.setAutoReconnect(true);
    client.connectToBroker();

    // 0.5 s, 1 s, 2 s between attempts: no more than four in 2.2 s.
    QTest::qWait(2200); // a time under test: the attempts within it
    QVERIFY2(failed.size() >= 2 && failed.size() <= 4, qPrintable(QString::number(failed.size())));
    QVERIFY(!client.isConnected());

    QVERIFY(m_broker.start());
    QVERIFY(waitConnected(client));
    // The subscription made before any connection got through.
    QTRY_COMPARE(subscribed.size(), 1);
    QCOMPARE(client.attempts(), 0);
}

void TstMqttClient::brokerRestartResubscribesWithoutReplay()
{
    MqttClient client(m_broker.link(tester), quickOptions(u"restarted"_s));
    client.setAutoReconnect(true);
    QSignalSpy subscribed(&client, &MqttClient::subscribed);
    QSignalSpy received(&client, &MqttClient::messageReceived);
    QSignalSpy published(&client, &MqttClient::published);
    client.subscribe(u"loop/back"_s, 1);
    client.connectToBroker();
    QVERIFY(waitConnected(client));
    QTRY_COMPARE(subscribed.size(), 1);

    m_broker.stop();
    // Sent before the client has seen the drop: never acknowledged, and it
    // must not turn up after the reconnect.
    const std::optional<qint64> stale = client.publish(u"loop/back"_s, "stale", 1);
    QTRY_VERIFY(!client.isConnected());
    QVERIFY(!client.publish(u"loop/back"_s, "while down", 1));

    QElapsedTimer down;
    down.start();
    QSignalSpy attempts(&client, &MqttClient::disconnected);
    QTest::qWait(1600); // a time under test: the attempts within it
    QVERIFY2(attempts.size() <= 3, qPrintable(QString::number(attempts.size())));
    QVERIFY(m_broker.start());
    QVERIFY(waitConnected(client));
    QTRY_COMPARE(subscribed.size(), 2);

    QVERIFY(client.publish(u"loop/back"_s, "fresh", 1));
    QTRY_COMPARE(received.size(), 1);
    QTest::qWait(100); // a time under test: the stale message does not arrive within it
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(1).toByteArray(), QByteArray("fresh"));
    if (stale) {
        for (const auto &signal : std::as_const(published))
            QVERIFY(signal.at(0).toLongLong() != *stale);
    }
}

void TstMqttClient::appDisconnectStopsReconnecting()
{
    MqttClient client(m_broker.link(tester), quickOptions(u"leaving"_s));
    client.setAutoReconnect(true);
    client.connectToBroker();
    QVERIFY(waitConnected(client));
    QSignalSpy connected(&client, &MqttClient::connected);
    client.setAutoReconnect(false);
    client.disconnectFromBroker();
    QTRY_COMPARE(client.state(), MqttClient::State::Disconnected);
    QTest::qWait(800); // a time under test: no reconnection within it
    QCOMPARE(connected.size(), 0);
    // A clean leave: the broker keeps the will to itself.
    QVERIFY(!m_broker.log().contains(u"leaving closed its connection"_s));

    // An attempt that has not reached the broker yet ends at once.
    MqttLink nowhere = m_broker.link(tester);
    nowhere.port = StandinServer::freePort();
    MqttClient refused(nowhere, quickOptions(u"refused"_s));
    refused.setAutoReconnect(true);
    refused.connectToBroker();
    refused.disconnectFromBroker();
    QCOMPARE(refused.state(), MqttClient::State::Disconnected);
    QTest::qWait(700); // a time under test: no second attempt within it
    QCOMPARE(refused.attempts(), 1);
}

void TstMqttClient::refusedLoginIsNotRetried_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::newRow("no login") << QString() << QString();
    QTest::newRow("wrong password") << tester << u"guess"_s;
    QTest::newRow("unknown user") << u"stranger"_s << u"tester-password"_s;
}

void TstMqttClient::refusedLoginIsNotRetried()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    MqttLink link = m_broker.link(tester);
    link.username = username;
    link.password = password;
    MqttClient client(link, quickOptions(u"refused-login"_s));
    QSignalSpy refused(&client, &MqttClient::refused);
    QSignalSpy disconnected(&client, &MqttClient::disconnected);
    client.setAutoReconnect(true);
    client.connectToBroker();
    QVERIFY(refused.wait(5000));
    QCOMPARE(refused.at(0).at(0).toInt(), MqttClient::notAuthorised);
    QTRY_COMPARE(disconnected.size(), 1);
    QCOMPARE(disconnected.at(0).at(0).toBool(), false);
    QVERIFY(!client.autoReconnect());
    QTest::qWait(1200); // a time under test: the back-off would have tried again after 0.5 s
    QCOMPARE(client.attempts(), 1);
    QCOMPARE(client.state(), MqttClient::State::Disconnected);
}

void TstMqttClient::droppedConnectionLeavesItsWill()
{
    MqttClient listener(m_broker.link(tester), quickOptions(u"will-listener"_s));
    QSignalSpy received(&listener, &MqttClient::messageReceived);
    QSignalSpy subscribed(&listener, &MqttClient::subscribed);
    listener.subscribe(u"will/#"_s, 1);
    listener.connectToBroker();
    QVERIFY(subscribed.wait(5000));

    // Each connect message carries a will built for it.
    int built = 0;
    MqttClient::Options options = quickOptions(u"dropping"_s);
    options.will = [&built] {
        ++built;
        return MqttClient::Will{u"will/dropping"_s, "will " + QByteArray::number(built), 1, false};
    };
    MqttClient client(m_broker.link(tester), options);
    client.setAutoReconnect(true);
    client.connectToBroker();
    QVERIFY(waitConnected(client));
    QSignalSpy disconnected(&client, &MqttClient::disconnected);
    client.dropConnection();
    QCOMPARE(disconnected.size(), 1);
    QCOMPARE(disconnected.at(0).at(0).toBool(), false);
    // No DISCONNECT reached the broker: it publishes the will.
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(1).toByteArray(), QByteArray("will 1"));

    // A lost connection: made again, with a new will that a clean leave keeps unsent.
    QVERIFY(waitConnected(client));
    QCOMPARE(built, 2);
    client.setAutoReconnect(false);
    client.disconnectFromBroker();
    QTRY_COMPARE(client.state(), MqttClient::State::Disconnected);
    QTest::qWait(100); // a time under test: no will comes within it
    QCOMPARE(received.size(), 1);
}

void TstMqttClient::disconnectDeliversWhatIsInFlight()
{
    MqttClient listener(m_broker.link(tester), quickOptions(u"flight-listener"_s));
    QSignalSpy received(&listener, &MqttClient::messageReceived);
    QSignalSpy subscribed(&listener, &MqttClient::subscribed);
    listener.subscribe(u"flight/#"_s, 2);
    listener.connectToBroker();
    QVERIFY(subscribed.wait(5000));

    MqttClient::Options options = quickOptions(u"in-flight"_s);
    options.will = [] { return MqttClient::Will{u"flight/will"_s, "gone", 1, false}; };
    MqttClient client(m_broker.link(tester), options);
    client.connectToBroker();
    QVERIFY(waitConnected(client));
    // A QoS 2 message reaches subscribers only with its PUBREL: a DISCONNECT
    // at once would lose it, and could leave the will to go out.
    QVERIFY(client.publish(u"flight/last"_s, "last words", 2));
    QVERIFY(client.publish(u"flight/acked"_s, "acked", 1));
    client.disconnectFromBroker();
    QCOMPARE(client.state(), MqttClient::State::Disconnecting);
    QTRY_COMPARE(client.state(), MqttClient::State::Disconnected);
    QTRY_COMPARE(received.size(), 2);
    QTRY_VERIFY(m_broker.log().contains(u"Client in-flight disconnected."_s));
    QTest::qWait(100); // a time under test: no will comes within it
    QCOMPARE(received.size(), 2);
    QSet<QByteArray> payloads;
    for (const auto &message : std::as_const(received))
        payloads.insert(message.at(1).toByteArray());
    QCOMPARE(payloads, QSet<QByteArray>({"last words", "acked"}));
}

void TstMqttClient::developmentBuildsOnly_data()
{
    QTest::addColumn<bool>("development");
    QTest::newRow("development: the environment's login, the client id on the console") << true;
    QTest::newRow("production: neither") << false;
}

// A login from the environment and a console line that names the client
// identifier (whose random part guards a driving session) are a development
// build's; a production build ignores the one and never prints the other.
void TstMqttClient::developmentBuildsOnly()
{
    QFETCH(bool, development);
    qputenv("STATION_MQTT_USERNAME", "driver");
    qputenv("STATION_MQTT_PASSWORD", "s3cret-pass");
    const MqttLink built = MqttLink::fromBuildSettings(development);
    qunsetenv("STATION_MQTT_USERNAME");
    qunsetenv("STATION_MQTT_PASSWORD");
    QCOMPARE(built.username, development ? u"driver"_s : QString());
    QCOMPARE(built.password, development ? u"s3cret-pass"_s : QString());
    QVERIFY(!built.describe().contains(u"s3cret"_s));

    QVERIFY(m_broker.addLogin(u"driver"_s, u"s3cret-pass"_s, {}));
    MqttLink link = m_broker.link(u"driver"_s);
    link.development = development;
    const QString id = u"rc_control_7-1700000000000-00c0ffee00c0ffe"_s + (development ? u'd' : u'0');
    MqttClient client(link, quickOptions(id));
    MessageLog log("station.mqtt");
    client.connectToBroker();
    QVERIFY(waitConnected(client));
    QVERIFY2(log.text().contains(u"connecting to"_s), qPrintable(log.text()));
    QCOMPARE(log.text().contains(id), development);
    QTRY_VERIFY(m_broker.log().contains(u"as %1 (p2, c1, k20, u'driver')"_s.arg(id)));
    QVERIFY(!m_broker.log().contains(u"s3cret"_s));
}

void TstMqttClient::tlsVerifiesTheBroker()
{
    QTemporaryDir dir;
    const auto makeCertificate = [&](const QString &name) {
        QProcess openssl;
        openssl.start(u"openssl"_s,
                      {u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-days"_s, u"1"_s,
                       u"-subj"_s, u"/CN=localhost"_s, u"-addext"_s,
                       u"subjectAltName=IP:127.0.0.1,DNS:localhost"_s, u"-keyout"_s,
                       dir.filePath(name + u".key"_s), u"-out"_s, dir.filePath(name + u".pem"_s)});
        return openssl.waitForFinished(30000) && openssl.exitCode() == 0;
    };
    if (!makeCertificate(u"broker"_s) || !makeCertificate(u"stranger"_s))
        QSKIP("openssl cannot make a test certificate here");
    // Started as root, the broker reads its files as the user it drops to.
    const auto readable = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QFile::setPermissions(dir.path(), readable | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ExeGroup | QFileDevice::ExeOther);
    for (const QString &file : {u"broker.pem"_s, u"broker.key"_s})
        QFile::setPermissions(dir.filePath(file), readable);

    MosquittoBroker tlsBroker;
    QVERIFY(tlsBroker.addLogin(tester, u"tester-password"_s, {u"topic readwrite #"_s}));
    tlsBroker.setTls(dir.filePath(u"broker.pem"_s), dir.filePath(u"broker.key"_s));
    QVERIFY2(tlsBroker.start(), qPrintable(tlsBroker.error()));

    MqttLink link = tlsBroker.link(tester);
    link.tls = true;
    link.caFile = dir.filePath(u"broker.pem"_s);
    MqttClient trusting(link, quickOptions(u"tls-ok"_s));
    QSignalSpy received(&trusting, &MqttClient::messageReceived);
    trusting.subscribe(u"tls/echo"_s, 1);
    trusting.connectToBroker();
    QVERIFY2(waitConnected(trusting), qPrintable(tlsBroker.log()));
    // The broker takes our subscription before a later publish on the same connection.
    QVERIFY(trusting.publish(u"tls/echo"_s, "over tls", 1));
    QTRY_COMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(1).toByteArray(), QByteArray("over tls"));

    // A broker whose certificate we do not trust, or plain TCP to a TLS port: no connection.
    link.caFile = dir.filePath(u"stranger.pem"_s);
    MqttClient suspicious(link, quickOptions(u"tls-stranger"_s));
    MqttLink plain = tlsBroker.link(tester);
    MqttClient clear(plain, quickOptions(u"tls-plain"_s));
    QSignalSpy refused(&suspicious, &MqttClient::disconnected);
    suspicious.connectToBroker();
    clear.connectToBroker();
    QTRY_COMPARE(refused.size(), 1);
    QTest::qWait(300); // a time under test: neither connects within it
    QVERIFY(!suspicious.isConnected());
    QVERIFY(!clear.isConnected());
}

STATION_TEST_MAIN(TstMqttClient)
#include "tst_mqtt_client.moc"
