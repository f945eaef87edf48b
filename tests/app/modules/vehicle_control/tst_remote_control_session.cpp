/*
 * Tests RemoteControlSession against a real mosquitto broker. A SessionRig joins the session, its
 * MQTT client, a manual tick source with a fake clock, and a vehicle peer that records what
 * arrives and answers according to a script. Each tick moves the fake clock on by 100 ms. The
 * tests check the topic suffix, the warm-up (the safety-off pair at tick 1, no command before tick
 * 6, braking until tick 29), how the inputs map to a command, the takeover rules up to and after
 * tick 50, the five-tick exit count and its safety-on pair, and connections that fail, drop or
 * return. cleanup starts the shared broker again when a test stopped it, so the next test finds it
 * running.
 */
#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/tick_source.h"
#include "platform/mqtt/mqtt_client.h"
#include "support/manual_tick_source.h"
#include "support/mosquitto_broker.h"
#include "support/session_rig.h"
#include "support/standin_server.h"
#include "support/test_base.h"
#include "support/vehicle_peer.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

using namespace Qt::StringLiterals;

class TstRemoteControlSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void topicSuffix_data();
    void topicSuffix();
    void warmUpSafetyOffThenBrakingCommands();
    void drivingFollowsTheInputs_data();
    void drivingFollowsTheInputs();
    void takeover_data();
    void takeover();
    void exitCountEndsWithDeliveredSafetyPair();
    void exitWithoutConnectionClosesAtOnce();
    void firstAttemptFailsThenSubscribes();
    void brokerRestart();
    void busyLoopSkipsNoTick();

private:
    // A login for the shared broker with no relay in between.
    MqttLink driverLink(qint64 vehicleId) { return SessionRig::driverLink(m_broker, vehicleId); }

    MosquittoBroker m_broker;
};

void TstRemoteControlSession::initTestCase()
{
    QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
}

void TstRemoteControlSession::cleanup()
{
    if (!m_broker.isRunning())
        QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
}

void TstRemoteControlSession::topicSuffix_data()
{
    // The suffix is the vehicle id plus 5, padded to three digits and never cut: 0 gives 005, 95
    // gives 100, 995 gives 1000.
    QTest::addColumn<qint64>("vehicleId");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("vehicle 0 (no argument)") << qint64(0) << u"005"_s;
    QTest::newRow("vehicle 1") << qint64(1) << u"006"_s;
    QTest::newRow("vehicle 95") << qint64(95) << u"100"_s;
    QTest::newRow("vehicle 995 is not cut") << qint64(995) << u"1000"_s;
}

void TstRemoteControlSession::topicSuffix()
{
    QFETCH(qint64, vehicleId);
    QFETCH(QString, suffix);
    QCOMPARE(RemoteControlSession::topicSuffix(vehicleId), suffix);
}

void TstRemoteControlSession::warmUpSafetyOffThenBrakingCommands()
{
    // Vehicle 995 gives the topic suffix 1000. The silent script sends no vehicle state, so only
    // the warm-up is seen here.
    SessionRig rig(driverLink(995), 995);
    QVERIFY(rig.peer.start(m_broker, 995, u"silent"_s));
    QVERIFY(rig.start());
    QCOMPARE(rig.session.pubTopic(), u"remote_control_command_1000"_s);
    // startMs + userId, the same number each command later carries as uniqueClientId.
    QCOMPARE(rig.session.clientId(), SessionRig::startMs + SessionRig::userId);
    QCOMPARE(rig.ticks.interval(), 100);
    // rc_control_<user>-<ms>-<a random 64-bit number>: no other login can guess it.
    QVERIFY2(
        QRegularExpression(u"^rc_control_7-\\d{13}-[0-9a-f]{16}$"_s).match(rig.client.clientId()).hasMatch(),
        qPrintable(rig.client.clientId()));

    QVERIFY(rig.tick());
    // Tick 1 sends cmd_type 11, then 2, both with cmd "0" and the clock at tick 1, startMs + 100.
    QVERIFY(rig.peer.waitFor(u"safety"_s, 2));
    const QList<QJsonObject> pair = rig.peer.safetyMessages();
    QCOMPARE(pair.at(0).value(u"cmd_type"_s).toInt(), 11);
    QCOMPARE(pair.at(1).value(u"cmd_type"_s).toInt(), 2);
    for (const QJsonObject &message : pair) {
        QCOMPARE(message.value(u"cmd"_s).toString(), u"0"_s);
        QCOMPARE(message.value(u"time"_s).toInteger(), SessionRig::startMs + 100);
    }
    // The safety messages go at QoS 2, while the commands go at QoS 1, as checked below.
    QCOMPARE(rig.peer.events(u"safety"_s).at(0).value(u"qos"_s).toInt(), 2);
    QCOMPARE(rig.peer.events(u"safety"_s).at(0).value(u"payload"_s).toString(),
             u"{\"cmd_type\":11,\"cmd\":\"0\",\"time\":%1}"_s.arg(SessionRig::startMs + 100));

    // Ticks 1 to 5 send no command: the first the vehicle gets, in order, is tick 6's.
    QVERIFY(rig.tick(4));
    rig.now = 1700000000023; // the clock at tick 6 is 1700000000123
    QVERIFY(rig.tick());
    QCOMPARE(rig.peer.commands().size(), 1);
    const QJsonObject first = rig.peer.commands().at(0);
    // Sequence numbers start at 1 at tick 6, so a command's number is its tick minus 5.
    QCOMPARE(first.value(u"header"_s).toObject().value(u"sequenceNum"_s).toInt(), 1);
    QCOMPARE(first.value(u"header"_s).toObject().value(u"moduleName"_s).toString(), u"RemoteControl"_s);
    QCOMPARE(first.value(u"brake"_s).toDouble(), 30.0);
    QCOMPARE(first.value(u"gearLocation"_s).toString(), u"GEAR_NEUTRAL"_s);
    QCOMPARE(first.value(u"drivingMode"_s).toString(), u"COMPLETE_AUTO_DRIVE"_s);
    QCOMPARE(first.value(u"enableRemoteEngage"_s).toBool(), true);
    QCOMPARE(first.value(u"uniqueClientId"_s).toString(),
             QString::number(SessionRig::startMs + SessionRig::userId));
    QCOMPARE(rig.peer.events(u"command"_s).at(0).value(u"qos"_s).toInt(), 1);
    // Every field on the wire, byte for byte.
    QCOMPARE(QByteArray::fromStdString(rig.session.command().SerializeAsString()).toHex(),
             QByteArray("0a1a093bdf0740fc54d941120d52656d6f7465436f6e74726f6c1801"
                        "110000000000000000190000000000003e40210000000000000000"
                        "2801300038004087d095ffbc31480050015800"));

    // Ticks 7 to 28. The drive input set after them is still overruled at tick 29 by the braking.
    QVERIFY(rig.tick(22));
    rig.session.setDriveInput(1);
    QVERIFY(rig.tick()); // tick 29: still braking, the inputs ignored
    QCOMPARE(rig.peer.commands().last().value(u"brake"_s).toDouble(), 30.0);
    QCOMPARE(rig.peer.commands().last().value(u"throttle"_s).toDouble(), 0.0);
    QVERIFY(rig.tick()); // tick 30 follows the inputs
    QCOMPARE(rig.peer.commands().last().value(u"brake"_s).toDouble(), 0.0);
    QCOMPARE(rig.peer.commands().last().value(u"throttle"_s).toDouble(), 10.0);
    // 25 commands, one for each of the ticks 6 to 30.
    QCOMPARE(rig.peer.commands().size(), 25);
}

void TstRemoteControlSession::drivingFollowsTheInputs_data()
{
    QTest::addColumn<double>("previousDrive");
    QTest::addColumn<double>("steer");
    QTest::addColumn<double>("drive");
    QTest::addColumn<double>("steeringTarget");
    QTest::addColumn<QString>("gear");
    QTest::addColumn<double>("throttle");

    // The steering target is -100 times the steer input, and 0 inside the centre band, where 0.04
    // falls and 0.05 does not. A full drive gives throttle 10. The gear comes from the previous
    // tick's drive: 0.1 keeps reverse and -0.1 keeps drive, each at throttle 1, while 0.07 from a
    // standstill is cut to neutral.
    QTest::newRow("centre band 0.04") << 0.0 << 0.04 << 0.0 << 0.0 << u"GEAR_NEUTRAL"_s << 0.0;
    QTest::newRow("edge 0.05 steers") << 0.0 << 0.05 << 0.0 << -5.0 << u"GEAR_NEUTRAL"_s << 0.0;
    QTest::newRow("edge -0.05 steers") << 0.0 << -0.05 << 0.0 << 5.0 << u"GEAR_NEUTRAL"_s << 0.0;
    QTest::newRow("half right") << 0.0 << 0.5 << 0.0 << -50.0 << u"GEAR_NEUTRAL"_s << 0.0;
    QTest::newRow("full left") << 0.0 << -1.0 << 0.0 << 100.0 << u"GEAR_NEUTRAL"_s << 0.0;
    QTest::newRow("forward held") << 0.0 << 0.0 << 1.0 << 0.0 << u"GEAR_DRIVE"_s << 10.0;
    QTest::newRow("backward held") << 0.0 << 0.0 << -1.0 << 0.0 << u"GEAR_REVERSE"_s << 10.0;
    QTest::newRow("released") << 1.0 << 0.0 << 0.0 << 0.0 << u"GEAR_NEUTRAL"_s << 0.0;
    QTest::newRow("0.1 keeps reverse") << -1.0 << 0.0 << 0.1 << 0.0 << u"GEAR_REVERSE"_s << 1.0;
    QTest::newRow("-0.1 keeps drive") << 1.0 << 0.0 << -0.1 << 0.0 << u"GEAR_DRIVE"_s << 1.0;
    QTest::newRow("small throttle cut") << 0.0 << 0.0 << 0.07 << 0.0 << u"GEAR_NEUTRAL"_s << 0.0;
}

void TstRemoteControlSession::drivingFollowsTheInputs()
{
    QFETCH(double, previousDrive);
    QFETCH(double, steer);
    QFETCH(double, drive);
    QFETCH(double, steeringTarget);
    QFETCH(QString, gear);
    QFETCH(double, throttle);

    SessionRig rig(driverLink(1), 1);
    QVERIFY(rig.peer.start(m_broker, 1));
    QVERIFY(rig.start());
    // Thirty ticks, then the tick with the previous drive, then the tick under test: tick 32, so
    // sequence 27.
    QVERIFY(rig.tick(30));
    rig.session.setDriveInput(previousDrive);
    QVERIFY(rig.tick());
    rig.session.setSteerInput(steer);
    rig.session.setDriveInput(drive);
    QVERIFY(rig.tick());

    const QJsonObject command = rig.peer.commands().last();
    QCOMPARE(command.value(u"steeringTarget"_s).toDouble(), steeringTarget);
    QCOMPARE(command.value(u"gearLocation"_s).toString(), gear);
    QCOMPARE(command.value(u"throttle"_s).toDouble(), throttle);
    QCOMPARE(command.value(u"brake"_s).toDouble(), 0.0);
    QCOMPARE(command.value(u"parkingBrake"_s).toBool(), false);
    QCOMPARE(command.value(u"drivingMode"_s).toString(), u"COMPLETE_AUTO_DRIVE"_s);
    QCOMPARE(command.value(u"autoDriveSwitch"_s).toBool(), false);
    QCOMPARE(command.value(u"header"_s).toObject().value(u"sequenceNum"_s).toInt(), 27);
    QCOMPARE(rig.closed.size(), 0);
}

void TstRemoteControlSession::takeover_data()
{
    // script is the peer's behaviour. sayAtTick and state give a state message sent after that
    // tick. lastTick limits the loop. closesAt is the tick of closing, with 0 for a session that
    // stays open. exitSequence tells whether a READY exit and the safety-on pair follow.
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("sayAtTick");
    QTest::addColumn<QByteArray>("state");
    QTest::addColumn<int>("lastTick");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<int>("closesAt");
    QTest::addColumn<bool>("exitSequence");
    QTest::addColumn<QString>("mode");

    const QByteArray mode4 = R"({"driving_mode":4,"remote_client_id":-1})";
    QTest::newRow("no state fails at 50") << u"silent"_s << 0 << QByteArray() << 55
                                          << u"接管失败,当前车辆状态UNKNOWN"_s << 50 << true << u"UNKNOWN"_s;
    QTest::newRow("{5,-1} passes 50")
        << u"silent"_s << 20 << QByteArray(R"({"driving_mode": 5, "remote_client_id": -1})") << 55
        << QString() << 0 << false << u"远程接管"_s;
    QTest::newRow("taken over by us passes 50")
        << u"takeover"_s << 0 << QByteArray() << 55 << QString() << 0 << false << u"远程接管"_s;
    // Another phone's takeover ends the session at tick 6 at once, with no exit command and no
    // safety-on pair.
    QTest::newRow("another phone holds it")
        << u"other"_s << 0 << QByteArray() << 55 << u"车辆已被他人接管"_s << 6 << false << u"远程接管"_s;
    QTest::newRow("mode 9 is UNKNOWN") << u"mode9"_s << 0 << QByteArray() << 55
                                       << u"接管失败,当前车辆状态UNKNOWN"_s << 50 << true << u"UNKNOWN"_s;
    QTest::newRow("mode 4 at 30 changes the text only")
        << u"takeover"_s << 30 << mode4 << 49 << QString() << 0 << false << u"现场接管"_s;
    QTest::newRow("mode 4 at 30 then fails at 50")
        << u"takeover"_s << 30 << mode4 << 55 << u"接管失败,当前车辆状态现场接管"_s << 50 << true
        << u"现场接管"_s;
    // Mode 4 once tick 50 has passed still closes, one tick later, at 51, this time with the exit
    // sequence.
    QTest::newRow("mode 4 after 50 closes")
        << u"mode4"_s << 0 << QByteArray() << 55 << u"车辆状态异常, 当前模式:现场接管"_s << 51 << true
        << u"现场接管"_s;
    QTest::newRow("burst read in order")
        << u"burst"_s << 0 << QByteArray() << 55 << QString() << 0 << false << u"远程接管"_s;
    QTest::newRow("malformed messages ignored")
        << u"malformed"_s << 0 << QByteArray() << 55 << QString() << 0 << false << u"远程接管"_s;
    // A takeover that names no phone is nobody's we know: not ours.
    QTest::newRow("mode 5 naming no phone") << u"silent"_s << 20 << QByteArray(R"({"driving_mode":5})") << 55
                                            << u"车辆已被他人接管"_s << 20 << false << u"远程接管"_s;
    // A client id sent as a JSON string is not read as a number, so it counts as another phone's.
    QTest::newRow("mode 5 with a client id that is no number")
        << u"silent"_s << 20 << QByteArray(R"({"driving_mode":5,"remote_client_id":"1700000000007"})") << 55
        << u"车辆已被他人接管"_s << 20 << false << u"远程接管"_s;
}

void TstRemoteControlSession::takeover()
{
    QFETCH(QString, script);
    QFETCH(int, sayAtTick);
    QFETCH(QByteArray, state);
    QFETCH(int, lastTick);
    QFETCH(QString, toast);
    QFETCH(int, closesAt);
    QFETCH(bool, exitSequence);
    QFETCH(QString, mode);

    SessionRig rig(driverLink(2), 2);
    QVERIFY(rig.peer.start(m_broker, 2, script));
    QVERIFY(rig.start());
    int closedAtTick = 0;
    connect(&rig.session, &RemoteControlSession::closed, this,
            [&] { closedAtTick = rig.session.tickCount(); });
    // The loop stops at lastTick or once the session leaves or closes, so no tick is driven into a
    // session that is ending.
    while (rig.session.tickCount() < lastTick && !rig.session.isLeaving() && !rig.session.isClosed()) {
        QVERIFY(rig.tick());
        // The state is sent straight after the matching tick, so it is read before the next one.
        if (rig.session.tickCount() == sayAtTick)
            QVERIFY(rig.say(state));
    }
    // The close can come after the last tick, once the exit has been delivered, hence the wait.
    if (closesAt)
        QTRY_COMPARE(rig.closed.size(), 1);
    QCOMPARE(closedAtTick, closesAt);
    QCOMPARE(rig.closed.size(), closesAt ? 1 : 0);
    QCOMPARE(SessionRig::textOf(rig.toasts), toast);
    QCOMPARE(rig.session.stateMode(), mode);
    if (!closesAt)
        return;

    QTRY_COMPARE(rig.client.state(), MqttClient::State::Disconnected);
    QVERIFY(rig.delivered());
    const QJsonObject last = rig.peer.commands().last();
    if (exitSequence) {
        // The tick's own command, then one exit command and the safety-on pair.
        QCOMPARE(last.value(u"drivingMode"_s).toString(), u"READY"_s);
        QCOMPARE(last.value(u"parkingBrake"_s).toBool(), true);
        QCOMPARE(last.value(u"enableRemoteEngage"_s).toBool(), false);
        // The exit command follows the closing tick's own: a close at tick 50 (sequence 45) gives
        // 46, which is closesAt - 4.
        QCOMPARE(last.value(u"header"_s).toObject().value(u"sequenceNum"_s).toInt(), closesAt - 4);
        QTRY_COMPARE(rig.safety(u"1"_s).size(), 2);
    } else {
        QCOMPARE(last.value(u"drivingMode"_s).toString(), u"COMPLETE_AUTO_DRIVE"_s);
        QCOMPARE(rig.safety(u"1"_s).size(), 0);
    }
    // Nothing more from a closed session.
    rig.ticks.fire(3);
    // After the close, neither ticks nor a state that would end the session may emit closed again
    // or send another command.
    rig.peer.send(R"({"driving_mode":5,"remote_client_id":1})");
    QTest::qWait(50); // a time under test: nothing happens within it
    QCOMPARE(rig.closed.size(), 1);
    QCOMPARE(rig.peer.commands().last(), last);
}

void TstRemoteControlSession::exitCountEndsWithDeliveredSafetyPair()
{
    // A broker that logs every packet: its log tells whether the safety pair
    // reached the vehicle before our client left.
    MosquittoBroker broker;
    // Verbose logging records each packet, which the count below reads.
    broker.setVerbose(true);
    QVERIFY2(broker.start(), qPrintable(broker.error()));
    SessionRig rig(SessionRig::driverLink(broker, 3), 3);
    QVERIFY(rig.peer.start(broker, 3));
    QVERIFY(rig.start());
    // Ticks 1 to 39, then the exit request: ticks 40 to 44 make up the count, and their commands
    // carry sequence 35 to 39.
    QVERIFY(rig.tick(39));
    rig.session.requestExit();
    QCOMPARE(SessionRig::textOf(rig.toasts), u"退出中..."_s);
    QVERIFY(rig.tick(4)); // ticks 40 to 43
    QCOMPARE(rig.closed.size(), 0);
    rig.now += 100;
    rig.ticks.fire(); // tick 44: the fifth counted
    QTRY_COMPARE(rig.closed.size(), 1);
    QTRY_COMPARE(rig.client.state(), MqttClient::State::Disconnected);

    QVERIFY(rig.peer.waitFor(u"safety"_s, 4));
    const QList<QJsonObject> on = rig.safety(u"1"_s);
    QCOMPARE(on.size(), 2);
    QCOMPARE(on.at(0).value(u"cmd_type"_s).toInt(), 11);
    QCOMPARE(on.at(1).value(u"cmd_type"_s).toInt(), 2);
    // All four safety messages went out to the vehicle before our DISCONNECT came in.
    const QString leaving = u"Received DISCONNECT from %1"_s.arg(rig.client.clientId());
    QTRY_VERIFY(broker.log().contains(leaving));
    const QString log = broker.log();
    const QRegularExpression toVehicle(
        u"Sending PUBLISH to vehicle_peer_3_\\d+ \\([^)]*'remote_safety_cmd_008'"_s);
    // Four sends to the peer on the safety topic before our DISCONNECT: the off pair of tick 1 and
    // the on pair of the exit.
    QCOMPARE(log.left(log.indexOf(leaving)).count(toVehicle), 4);

    const QList<QJsonObject> commands = rig.peer.commands();
    QCOMPARE(commands.size(), 39); // ticks 6 to 44, no extra exit command
    for (int seq = 1; seq <= 39; ++seq) {
        const QJsonObject command = commands.at(seq - 1);
        const bool exiting = seq >= 35; // ticks 40 to 44
        QCOMPARE(command.value(u"header"_s).toObject().value(u"sequenceNum"_s).toInt(), seq);
        QCOMPARE(command.value(u"drivingMode"_s).toString(), exiting ? u"READY"_s : u"COMPLETE_AUTO_DRIVE"_s);
        QCOMPARE(command.value(u"parkingBrake"_s).toBool(), exiting);
        QCOMPARE(command.value(u"enableRemoteEngage"_s).toBool(), !exiting);
    }
    rig.ticks.fire(2);
    QCOMPARE(rig.closed.size(), 1);
    // Ticks after the close change nothing, and the broker saw our client leave with DISCONNECT,
    // not with the connection closing on its own.
    QVERIFY(!broker.log().contains(u"%1 closed its connection"_s.arg(rig.client.clientId())));
}

void TstRemoteControlSession::exitWithoutConnectionClosesAtOnce()
{
    MqttLink nowhere = driverLink(4);
    // A port with nothing listening on it, so the one connection attempt fails.
    nowhere.port = StandinServer::freePort();
    SessionRig rig(nowhere, 4);
    rig.session.start();
    QVERIFY(!rig.client.isConnected());
    rig.session.requestExit();
    // With no connection, the exit closes at once instead of running the five-tick count, and
    // reconnecting is switched off.
    QCOMPARE(rig.closed.size(), 1);
    QCOMPARE(SessionRig::textOf(rig.toasts), u"退出中..."_s);
    QVERIFY(!rig.client.autoReconnect());
    QTest::qWait(700); // a time under test: no second attempt within it
    QCOMPARE(rig.client.attempts(), 1);
}

void TstRemoteControlSession::firstAttemptFailsThenSubscribes()
{
    // With the broker down, the client keeps trying to connect, but the tick source is not started
    // before a subscription.
    m_broker.stop();
    SessionRig rig(driverLink(5), 5);
    QSignalSpy subscribed(&rig.client, &MqttClient::subscribed);
    rig.session.start();
    QTRY_VERIFY(rig.client.attempts() >= 2);
    QCOMPARE(rig.session.tickCount(), 0);
    QVERIFY(rig.ticks.isActive() == false);

    QVERIFY(m_broker.start());
    QVERIFY(rig.peer.start(m_broker, 5));
    // Ticks start only once the subscription has been taken.
    QTRY_VERIFY_WITH_TIMEOUT(subscribed.size() >= 1, 5000);
    QVERIFY(rig.ticks.isActive());
    QVERIFY(rig.tick(6));
    QTRY_COMPARE(rig.session.stateMode(), u"远程接管"_s);
}

void TstRemoteControlSession::brokerRestart()
{
    SessionRig rig(driverLink(6), 6);
    QVERIFY(rig.peer.start(m_broker, 6));
    QVERIFY(rig.start());
    QVERIFY(rig.tick(35));
    // 30 commands, from ticks 6 to 35.
    QCOMPARE(rig.peer.commands().size(), 30);

    m_broker.stop();
    QTRY_VERIFY(!rig.client.isConnected());
    for (int i = 0; i < 5; ++i) { // ticks 36 to 40 go on; their commands are not sent
        rig.now += 100;
        rig.ticks.fire();
    }
    rig.skipped = 5;
    QTest::qWait(1300); // a time under test: how often it retries
    // No more than three attempts in 1.3 s: the retries are spaced, not back to back.
    QVERIFY2(rig.client.attempts() <= 3, qPrintable(QString::number(rig.client.attempts())));

    QVERIFY(m_broker.start());
    QTRY_VERIFY_WITH_TIMEOUT(rig.client.isConnected(), 5000);
    QVERIFY(rig.peer.waitFor(u"ready"_s, 2, 5000));
    // The new connection's ticks count from 1 again: the warm-up's pair, then its commands from tick 6.
    QCOMPARE(rig.session.tickCount(), 0);
    // Tick 1 of the new connection sends a new off pair. Ticks 6 and 7 send sequences 36 and 37,
    // after the 31 to 35 that were built while down and never sent. The warm-up's braking applies
    // again.
    QVERIFY(rig.tick(7));
    // Two pairs with cmd "0": one for each connection.
    QTRY_COMPARE(rig.safety(u"0"_s).size(), 4);
    QList<int> seqs;
    for (const QJsonObject &command : rig.peer.commands())
        seqs.append(command.value(u"header"_s).toObject().value(u"sequenceNum"_s).toInt());
    QCOMPARE(seqs.size(), 32);
    QCOMPARE(seqs.mid(29), QList<int>({30, 36, 37})); // nothing stale, nothing twice
    QCOMPARE(rig.peer.commands().constLast().value(u"brake"_s).toDouble(), 30.0);
    // The state topic was subscribed again.
    QVERIFY(rig.say(R"({"driving_mode":7,"remote_client_id":-1})"));
    QCOMPARE(rig.session.stateMode(), u"紧急模式"_s);
}

void TstRemoteControlSession::busyLoopSkipsNoTick()
{
    // A real timer, so the blocked event loop below really delays the firings.
    TimerTickSource timer;
    SessionRig rig(driverLink(9), 9, &timer);
    QVERIFY(rig.peer.start(m_broker, 9, u"silent"_s));
    QVERIFY(rig.start());
    QVERIFY(timer.isActive());
    // The loop is blocked for three and a half periods. The firing that follows must still count
    // as tick 1 and send the warm-up's pair once, with no tick skipped.
    QThread::msleep(350); // three periods pass while the loop is busy
    QTRY_VERIFY(rig.session.tickCount() >= 1);
    // The first firing is tick 1: it sends the safety-off pair.
    QVERIFY(rig.peer.waitFor(u"safety"_s, 2));
    QCOMPARE(rig.safety(u"0"_s).size(), 2);
}

STATION_TEST_MAIN(TstRemoteControlSession)
#include "tst_remote_control_session.moc"
