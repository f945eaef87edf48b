#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/tick_source.h"
#include "platform/mqtt/mqtt_client.h"
#include "support/mosquitto_broker.h"
#include "support/session_rig.h"
#include "support/tcp_relay.h"
#include "support/test_base.h"
#include "support/vehicle_peer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// The remote-control session where the link fails: who the broker lets in
// and what it lets through, the will of a connection that dies, a stalled
// link, a broker gone while the session leaves. Against a real mosquitto with
// logins and topic rights, with a TCP relay of the test's own in between
// where the network must fail.
class TstRemoteControlLink : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void refusedLoginEndsTheSession_data();
    void refusedLoginEndsTheSession();
    void otherUsersCannotReachTheVehicle();
    void deadConnectionStopsTheVehicleForTheSession();
    void stalledLinkDeliversNoLateCommand();
    void stalledLinkHoldsTwoCommandsButNotTheWayOut_data();
    void stalledLinkHoldsTwoCommandsButNotTheWayOut();
    void exitWhileTheBrokerIsAway_data();
    void exitWhileTheBrokerIsAway();

private:
    MosquittoBroker m_broker;
};

void TstRemoteControlLink::initTestCase()
{
    QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
}

void TstRemoteControlLink::refusedLoginEndsTheSession_data()
{
    QTest::addColumn<QString>("username");
    QTest::addColumn<QString>("password");
    QTest::newRow("no login") << QString() << QString();
    QTest::newRow("another user's token") << QString::number(SessionRig::userId) << u"tok-8"_s;
    QTest::newRow("an old token") << QString::number(SessionRig::userId) << u"tok-7-expired"_s;
}

void TstRemoteControlLink::refusedLoginEndsTheSession()
{
    QFETCH(QString, username);
    QFETCH(QString, password);
    QVERIFY2(m_broker.addDriver(8, u"tok-8"_s, {12}), qPrintable(m_broker.error()));
    MqttLink link = SessionRig::driverLink(m_broker, 12);
    link.username = username;
    link.password = password;
    SessionRig rig(link, 12);
    QVERIFY(rig.peer.start(m_broker, 12));
    rig.session.start();
    QTRY_COMPARE(rig.closed.size(), 1);
    QCOMPARE(SessionRig::textOf(rig.toasts), u"遥控连接被拒绝"_s);
    QCOMPARE(rig.toasts.size(), 1);
    // No attempt after the refusal (the back-off would have made one at 0.5 s).
    QTest::qWait(1200); // a time under test: no second attempt within it
    QCOMPARE(rig.client.attempts(), 1);
    QVERIFY(!rig.client.autoReconnect());
    QCOMPARE(rig.session.tickCount(), 0);
    QVERIFY(rig.peer.events(u"command"_s).isEmpty());
    QVERIFY(rig.peer.events(u"safety"_s).isEmpty());
}

void TstRemoteControlLink::otherUsersCannotReachTheVehicle()
{
    SessionRig rig(SessionRig::driverLink(m_broker, 13), 13);
    QVERIFY(rig.peer.start(m_broker, 13));
    QVERIFY(rig.start());
    QVERIFY(rig.tick(35));
    QCOMPARE(rig.session.stateMode(), u"远程接管"_s);

    // Another vehicle manager, whose vehicle is another one, and a stranger.
    QVERIFY2(m_broker.addDriver(8, u"tok-8"_s, {99}), qPrintable(m_broker.error()));
    MqttClient intruder(m_broker.link(u"8"_s));
    QSignalSpy overheard(&intruder, &MqttClient::messageReceived);
    QSignalSpy acknowledged(&intruder, &MqttClient::published);
    QSignalSpy subscribed(&intruder, &MqttClient::subscribed);
    intruder.subscribe(rig.session.stateTopic(), 0);
    intruder.connectToBroker();
    QVERIFY(subscribed.wait(5000));
    MqttLink anonymous = m_broker.link();
    MqttClient stranger(anonymous);
    QSignalSpy strangerRefused(&stranger, &MqttClient::refused);
    stranger.connectToBroker();

    RemoteControlSession::Command command;
    command.set_driving_mode(RemoteControlSession::Command::COMPLETE_AUTO_DRIVE);
    command.set_gear_location(RemoteControlSession::Command::GEAR_DRIVE);
    command.set_throttle(10);
    QVERIFY(
        intruder.publish(rig.session.pubTopic(), QByteArray::fromStdString(command.SerializeAsString()), 1));
    QVERIFY(
        intruder.publish(rig.session.safetyTopic(), RemoteControlSession::safetyMessage(11, false, 1), 1));
    // A forged state that would end the real session.
    QVERIFY(intruder.publish(rig.session.stateTopic(), R"({"driving_mode":5,"remote_client_id":1})", 1));
    QTRY_COMPARE(acknowledged.size(), 3); // accepted, and dropped
    QTRY_COMPARE(strangerRefused.size(), 1);
    QCOMPARE(strangerRefused.at(0).at(0).toInt(), MqttClient::notAuthorised);

    const int commandsBefore = int(rig.peer.commands().size());
    const int safetyBefore = int(rig.peer.safetyMessages().size());
    QVERIFY(rig.tick(5));
    QVERIFY(rig.say(R"({"driving_mode":5,"remote_client_id":-1})"));
    QCOMPARE(rig.peer.commands().size(), commandsBefore + 5);
    for (const QJsonObject &seen : rig.peer.commands())
        QCOMPARE(seen.value(u"uniqueClientId"_s).toString(),
                 QString::number(SessionRig::startMs + SessionRig::userId));
    QCOMPARE(rig.peer.safetyMessages().size(), safetyBefore);
    QCOMPARE(rig.closed.size(), 0);
    QCOMPARE(rig.toasts.size(), 0);
    QCOMPARE(overheard.size(), 0);
}

// The connection dies mid-drive: its will stops the vehicle, and the session,
// reconnected, runs its warm-up and takeover check again; the vehicle obeys
// none of it, and its retained state ends the session at tick 50.
void TstRemoteControlLink::deadConnectionStopsTheVehicleForTheSession()
{
    TcpRelay relay(m_broker.port());
    const MqttLink link = SessionRig::driverLink(m_broker, 16, &relay);
    SessionRig rig(link, 16);
    QVERIFY(rig.peer.start(m_broker, 16));
    QVERIFY(rig.start());
    // MQTT 3.1.1, clean session, the shortest keep-alive the library sends, the user's own login.
    QTRY_VERIFY(m_broker.log().contains(u"as %1 (p2, c1, k5, u'7')"_s.arg(rig.client.clientId())));
    QVERIFY(rig.tick(35));
    rig.session.setDriveInput(1);
    QVERIFY(rig.tick());
    const int safetyBefore = int(rig.peer.events(u"safety"_s).size());

    // The app's connection dies mid-drive: the broker sees no DISCONNECT.
    QElapsedTimer since;
    since.start();
    relay.resetAll();
    QVERIFY(rig.peer.waitFor(u"safety"_s, safetyBefore + 1, 4000));
    QVERIFY2(since.elapsed() < 4000, qPrintable(QString::number(since.elapsed())));
    const QJsonObject will = rig.peer.events(u"safety"_s).at(safetyBefore);
    QCOMPARE(will.value(u"topic"_s).toString(), u"remote_safety_cmd_021"_s);
    QCOMPARE(will.value(u"qos"_s).toInt(), 1);
    QCOMPARE(will.value(u"payload"_s).toString(),
             u"{\"cmd_type\":11,\"cmd\":\"1\",\"time\":%1}"_s.arg(SessionRig::startMs));

    QVERIFY(rig.peer.waitFor(u"stop"_s, 1));

    QTRY_VERIFY_WITH_TIMEOUT(rig.client.isConnected(), 5000);
    QCOMPARE(rig.session.tickCount(), 0);
    // What the vehicle said while we were away, retained for the new subscription.
    QTRY_COMPARE(rig.session.stateMode(), u"准备状态"_s);
    const int heardBefore = int(rig.peer.commands().size());
    const int sequence = int(rig.session.command().header().sequence_num());
    QVERIFY(rig.tick(49));
    QCOMPARE(rig.closed.size(), 0);
    QTRY_COMPARE(rig.safety(u"0"_s).size(), 4); // the warm-up's pair, once for each connection
    QVERIFY(rig.tick());
    QTRY_COMPARE(rig.closed.size(), 1);
    QCOMPARE(SessionRig::textOf(rig.toasts), u"接管失败,当前车辆状态准备状态"_s);
    QVERIFY(rig.delivered());
    // Ticks 6 to 50 of the new connection, numbered on: none obeyed. The way out's READY command
    // is, and parks the parked vehicle.
    const QList<QJsonObject> after = rig.peer.events(u"command"_s).mid(heardBefore);
    QCOMPARE(after.size(), 46);
    QCOMPARE(SessionRig::sequenceOf(after.constFirst().value(u"command"_s).toObject()), sequence + 1);
    for (const QJsonObject &line : after.first(45))
        QCOMPARE(line.value(u"dropped"_s).toString(), u"ended"_s);
    QCOMPARE(after.constLast().value(u"command"_s).toObject().value(u"drivingMode"_s).toString(), u"READY"_s);
    QVERIFY(!after.constLast().contains(u"dropped"_s));
}

void TstRemoteControlLink::stalledLinkDeliversNoLateCommand()
{
    TcpRelay relay(m_broker.port());
    const MqttLink link = SessionRig::driverLink(m_broker, 17, &relay);
    TimerTickSource timer;
    SessionRig rig(link, 17, &timer);
    rig.realClock = true;
    QVERIFY(rig.peer.start(m_broker, 17));
    QVERIFY(rig.start());
    QTRY_VERIFY_WITH_TIMEOUT(rig.session.tickCount() >= 35, 10000);
    rig.session.setDriveInput(1); // a held throttle

    relay.setStalled(true);
    QTest::qWait(3000); // a time under test: how long the link stalls
    const qint64 stallEnd = QDateTime::currentMSecsSinceEpoch();
    relay.setStalled(false);
    const int lastBefore = SessionRig::sequenceOf(rig.peer.commands().constLast());

    // The session recovers: fresh commands flow again.
    QTRY_VERIFY_WITH_TIMEOUT(rig.peer.commands().size() >= 2 &&
                                 SessionRig::sequenceOf(rig.peer.commands().constLast()) > lastBefore + 35,
                             8000);
    QVERIFY(rig.session.isLeaving() == false);
    QCOMPARE(rig.closed.size(), 0);
    int late = 0;
    for (const QJsonObject &line : rig.peer.events(u"command"_s)) {
        const double received = line.value(u"recvMs"_s).toDouble();
        const double stamped = line.value(u"command"_s)
                                   .toObject()
                                   .value(u"header"_s)
                                   .toObject()
                                   .value(u"timestampSec"_s)
                                   .toDouble() *
                               1000;
        if (received >= double(stallEnd)) {
            QVERIFY2(received - stamped <= 300,
                     qPrintable(u"command %1 arrived %2 ms old"_s
                                    .arg(SessionRig::sequenceOf(line.value(u"command"_s).toObject()))
                                    .arg(received - stamped)));
            ++late;
        }
    }
    QVERIFY(late > 0);
}

void TstRemoteControlLink::stalledLinkHoldsTwoCommandsButNotTheWayOut_data()
{
    QTest::addColumn<bool>("exitCount");
    QTest::newRow("leaving at once: one READY command") << false;
    QTest::newRow("the exit button: five READY commands") << true;
}

void TstRemoteControlLink::stalledLinkHoldsTwoCommandsButNotTheWayOut()
{
    QFETCH(bool, exitCount);
    TcpRelay relay(m_broker.port());
    SessionRig rig(SessionRig::driverLink(m_broker, 18, &relay), 18);
    QSignalSpy acknowledged(&rig.client, &MqttClient::published);
    QVERIFY(rig.peer.start(m_broker, 18));
    QVERIFY(rig.start());
    QVERIFY(rig.tick(35));
    // Every message so far acknowledged: the safety-off pair and each command.
    QTRY_COMPARE(acknowledged.size(), 2 + rig.peer.commands().size());
    const int lastBefore = SessionRig::sequenceOf(rig.peer.commands().constLast());

    // Five ticks on a link that went quiet, well within the second after
    // which it would count as lost: two commands go, three are only built.
    relay.setStalled(true);
    for (int i = 0; i < 5; ++i) {
        rig.now += 100;
        rig.ticks.fire();
    }
    QCOMPARE(int(rig.session.command().header().sequence_num()), lastBefore + 5);
    // The way out's READY commands and the safety-on pair go all the same.
    QList<int> expected{lastBefore + 1, lastBefore + 2};
    if (exitCount) {
        rig.session.requestExit();
        for (int i = 0; i < RemoteControlSession::exitTickCount; ++i) {
            rig.now += 100;
            rig.ticks.fire();
            expected.append(lastBefore + 6 + i);
        }
    } else {
        rig.session.close();
        expected.append(lastBefore + 6);
    }
    QVERIFY(rig.session.isLeaving());
    relay.setStalled(false);
    QTRY_COMPARE(rig.closed.size(), 1);
    rig.skipped = 3;
    QVERIFY(rig.delivered());

    QList<int> after;
    for (const QJsonObject &command : rig.peer.commands()) {
        if (SessionRig::sequenceOf(command) > lastBefore)
            after.append(SessionRig::sequenceOf(command));
    }
    QCOMPARE(after, expected);
    const QJsonObject ready = rig.peer.commands().constLast();
    QCOMPARE(ready.value(u"drivingMode"_s).toString(), u"READY"_s);
    QVERIFY(ready.value(u"parkingBrake"_s).toBool());
    QTRY_COMPARE(rig.safety(u"1"_s).size(), 2);
    QCOMPARE(relay.accepted(), 1); // the link was never dropped
}

void TstRemoteControlLink::exitWhileTheBrokerIsAway_data()
{
    QTest::addColumn<int>("backAfterMs");
    QTest::newRow("back within 5 s: READY and the pair delivered") << 1500;
    // Past the back-off's third attempt (about 3 s in), where only a steady retry reaches it.
    QTest::newRow("back just before 5 s: still delivered") << 4000;
    QTest::newRow("never back: the page closes after 5 s") << -1;
}

void TstRemoteControlLink::exitWhileTheBrokerIsAway()
{
    QFETCH(int, backAfterMs);
    TcpRelay relay(m_broker.port());
    const MqttLink link = SessionRig::driverLink(m_broker, 15, &relay);
    SessionRig rig(link, 15);
    QVERIFY(rig.peer.start(m_broker, 15));
    QVERIFY(rig.start());
    QVERIFY(rig.tick(39));
    rig.session.requestExit();
    QVERIFY(rig.tick(2)); // ticks 40 and 41 reach the vehicle
    const int sent = int(rig.peer.commands().size());

    // The broker goes out of reach during the exit count.
    relay.setRefusing(true);
    relay.resetAll();
    QTRY_VERIFY(!rig.client.isConnected());
    for (int i = 0; i < 3; ++i) { // ticks 42 to 44: the count ends while the link is down
        rig.now += 100;
        rig.ticks.fire();
    }
    QVERIFY(rig.session.isLeaving());
    QCOMPARE(rig.closed.size(), 0);
    QElapsedTimer leaving;
    leaving.start();
    if (backAfterMs >= 0) {
        QTest::qWait(backAfterMs); // a time under test: how long the broker is away
        relay.setRefusing(false);
    }
    QTRY_COMPARE_WITH_TIMEOUT(rig.closed.size(), 1, 7000);
    const qint64 closedAfter = leaving.elapsed();
    QCOMPARE(rig.toasts.size(), 1);
    QCOMPARE(SessionRig::textOf(rig.toasts), u"退出中..."_s);
    QTRY_COMPARE(rig.client.state(), MqttClient::State::Disconnected);

    const QList<QJsonObject> commands = rig.peer.commands();
    if (backAfterMs < 0) {
        QVERIFY2(closedAfter >= 4900, qPrintable(QString::number(closedAfter)));
        QCOMPARE(commands.size(), sent);
        return;
    }
    QVERIFY2(closedAfter < RemoteControlSession::exitReconnectMs, qPrintable(QString::number(closedAfter)));
    // One READY command, numbered after the three the count built while down.
    QCOMPARE(commands.size(), sent + 1);
    QCOMPARE(commands.constLast().value(u"drivingMode"_s).toString(), u"READY"_s);
    QVERIFY(commands.constLast().value(u"parkingBrake"_s).toBool());
    QCOMPARE(SessionRig::sequenceOf(commands.constLast()), SessionRig::sequenceOf(commands.at(sent - 1)) + 4);
    // And the pair, after the will that the cut connection left. Messages of two topics may reach the
    // vehicle in either order, and after the session heard the broker take them: wait for them there.
    const auto safetyOn = [&rig] {
        QList<int> types;
        for (const QJsonObject &message : rig.safety(u"1"_s))
            types.append(message.value(u"cmd_type"_s).toInt());
        return types;
    };
    const auto shown = [](const QList<int> &types) {
        QStringList texts;
        for (const int type : types)
            texts.append(QString::number(type));
        return texts.join(u", "_s);
    };
    QTRY_VERIFY2(safetyOn().size() >= 3 && safetyOn().mid(safetyOn().size() - 2) == QList<int>({11, 2}),
                 qPrintable(u"safety on: "_s + shown(safetyOn())));
    QCOMPARE(safetyOn().constFirst(), 11); // the will
}

STATION_TEST_MAIN(TstRemoteControlLink)
#include "tst_remote_control_link.moc"
