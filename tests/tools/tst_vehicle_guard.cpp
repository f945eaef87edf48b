#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "platform/mqtt/mqtt_client.h"
#include "support/mosquitto_broker.h"
#include "support/test_base.h"
#include "support/vehicle_peer.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <signal.h>

using namespace Qt::StringLiterals;
using Command = RemoteControlSession::Command;

namespace {
const QString guardArgs = u"--guard-ms"_s;
// Commands in the order sent: each one's sequence number and age in ms.
using Sent = QList<QPair<int, int>>;
constexpr qint64 userId = 7;
const QString token = u"tok-7"_s;

QList<QJsonObject> remoteEvents(const VehiclePeer &peer, bool held)
{
    QList<QJsonObject> found;
    for (const QJsonObject &event : peer.events(u"remote"_s)) {
        if (event.value(u"held"_s).toBool() == held)
            found.append(event);
    }
    return found;
}

bool connects(MqttClient &client)
{
    QSignalSpy connected(&client, &MqttClient::connected);
    client.connectToBroker();
    return connected.wait(5000);
}

QByteArray command(unsigned sequence, qint64 stampMs, qint64 client,
                   Command::DrivingMode mode = Command::COMPLETE_AUTO_DRIVE)
{
    Command command;
    command.mutable_header()->set_sequence_num(sequence);
    command.mutable_header()->set_timestamp_sec(double(stampMs) / 1000.0);
    command.set_driving_mode(mode);
    command.set_parking_brake(mode == Command::READY);
    command.set_unique_client_id(client);
    return QByteArray::fromStdString(command.SerializeAsString());
}
} // namespace

// The vehicle stand-in's own guard, as a deployment's vehicles must have it:
// what a phone that froze, a replayed command or an old safety message does
// to a vehicle in remote mode. Against a real broker with the driver's login.
class TstVehicleGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void frozenAppStopsTheVehicle();
    void stoppedSessionStaysStopped_data();
    void stoppedSessionStaysStopped();
    void lateOrRepeatedCommandsAreDropped_data();
    void lateOrRepeatedCommandsAreDropped();
    void safetyOnAlwaysSafetyOffWhenFresh_data();
    void safetyOnAlwaysSafetyOffWhenFresh();

private:
    MosquittoBroker m_broker;
};

void TstVehicleGuard::initTestCase()
{
    QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
    QVERIFY2(m_broker.addDriver(userId, token, {21, 22, 23, 24}), qPrintable(m_broker.error()));
}

// The app's process stops (SIGSTOP) mid-drive: no DISCONNECT, no reset, the
// broker sees nothing for seconds. The vehicle stops by itself once its
// newest command is older than its guard, and a thawed app does not take it
// back.
void TstVehicleGuard::frozenAppStopsTheVehicle()
{
    VehiclePeer peer;
    QVERIFY(peer.start(m_broker, 21, u"takeover"_s, {guardArgs, u"500"_s}));
    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"REMOTE_DRIVER_PASSWORD"_s, token);
    driver.setProcessEnvironment(environment);
    driver.start(QString::fromUtf8(REMOTE_DRIVER_PATH),
                 {u"--port"_s, QString::number(m_broker.port()), u"--user"_s, QString::number(userId),
                  u"--vehicle"_s, u"21"_s});
    const auto stop = qScopeGuard([&driver] {
        ::kill(pid_t(driver.processId()), SIGCONT);
        driver.kill();
        driver.waitForFinished(3000);
    });
    QVERIFY(driver.waitForStarted(5000));
    const auto driving = [&peer] {
        const QList<QJsonObject> commands = peer.commands();
        return !commands.isEmpty() && commands.constLast().value(u"throttle"_s).toDouble() == 10.0;
    };
    QTRY_VERIFY_WITH_TIMEOUT(driving(), 10000);
    QCOMPARE(remoteEvents(peer, true).size(), 1);

    ::kill(pid_t(driver.processId()), SIGSTOP);
    QVERIFY(peer.waitFor(u"guard"_s, 1, 3000));
    const QJsonObject guard = peer.events(u"guard"_s).constFirst();
    // By the vehicle's own clock: it stopped once the newest command was older
    // than its guard, long before the broker would give the silent app up.
    const double silentMs = guard.value(u"atMs"_s).toDouble() - guard.value(u"newestCommandMs"_s).toDouble();
    QVERIFY2(silentMs > 500 && silentMs < 1500, qPrintable(QString::number(silentMs)));
    QCOMPARE(guard.value(u"action"_s).toString(), u"parking brake, neutral, safety on"_s);
    // The lines after the guard's may come a moment later.
    QTRY_COMPARE(remoteEvents(peer, false).size(), 1);
    const QJsonObject left = remoteEvents(peer, false).value(0);
    QCOMPARE(left.value(u"reason"_s).toString(), u"no fresh command"_s);
    QCOMPARE(peer.events(u"state"_s).constLast().value(u"payload"_s).toString(),
             uR"({"driving_mode":0,"remote_client_id":-1})"_s);

    // Thawed, the app sends again: the vehicle obeys none of it and stays out of remote mode.
    const qsizetype before = peer.commands().size();
    ::kill(pid_t(driver.processId()), SIGCONT);
    QVERIFY(peer.waitFor(u"command"_s, int(before) + 3));
    QCOMPARE(remoteEvents(peer, true).size(), 1);
    QCOMPARE(peer.events(u"guard"_s).size(), 1);
    for (const QJsonObject &line : peer.events(u"command"_s).mid(before))
        QCOMPARE(line.value(u"dropped"_s).toString(), u"ended"_s);
}

void TstVehicleGuard::stoppedSessionStaysStopped_data()
{
    QTest::addColumn<bool>("bySafetyOn");
    QTest::newRow("a safety-on message stops it") << true;
    QTest::newRow("its own guard stops it") << false;
}

// However the vehicle stopped a session, that session drives it no more: not
// over another connection, not after the broker restarted; its way out, a
// READY command, is still obeyed (it parks a parked vehicle). A phone that
// subscribes later learns the stop from the retained state at once; a new
// session may take the vehicle over again.
void TstVehicleGuard::stoppedSessionStaysStopped()
{
    QFETCH(bool, bySafetyOn);
    constexpr qint64 session = 1700000000007;
    VehiclePeer peer;
    QVERIFY(peer.start(m_broker, 24, u"takeover"_s, {guardArgs, u"500"_s}));
    const QString topic = u"remote_control_command_029"_s;
    MqttClient driver(m_broker.link(QString::number(userId)));
    QVERIFY(connects(driver));
    unsigned sequence = 0;
    const auto send = [&](MqttClient &via, qint64 client,
                          Command::DrivingMode mode = Command::COMPLETE_AUTO_DRIVE) {
        return via.publish(topic, command(++sequence, QDateTime::currentMSecsSinceEpoch(), client, mode), 1)
            .has_value();
    };
    QVERIFY(send(driver, session));
    QTRY_COMPARE(remoteEvents(peer, true).size(), 1);

    if (bySafetyOn) {
        QVERIFY(driver.publish(
            u"remote_safety_cmd_029"_s,
            RemoteControlSession::safetyMessage(11, true, QDateTime::currentMSecsSinceEpoch()), 1));
        QVERIFY(peer.waitFor(u"stop"_s, 1));
        QCOMPARE(peer.events(u"stop"_s).constFirst().value(u"action"_s).toString(),
                 u"parking brake, neutral, safety on"_s);
    } else {
        QVERIFY(peer.waitFor(u"guard"_s, 1, 3000));
    }
    QTRY_COMPARE(remoteEvents(peer, false).size(), 1);
    QCOMPARE(remoteEvents(peer, false).constFirst().value(u"reason"_s).toString(),
             bySafetyOn ? u"safety on"_s : u"no fresh command"_s);
    QCOMPARE(peer.events(u"state"_s).constLast().value(u"payload"_s).toString(),
             uR"({"driving_mode":0,"remote_client_id":-1})"_s);

    // The session's next commands, over its connection and over another one, then after a broker restart.
    const int obeyedBefore = int(peer.commands().size());
    QVERIFY(send(driver, session));
    MqttClient second(m_broker.link(QString::number(userId)));
    QVERIFY(connects(second));
    QVERIFY(send(second, session));
    QVERIFY(peer.waitFor(u"command"_s, obeyedBefore + 2));
    QVERIFY(m_broker.restart());
    QVERIFY(peer.waitFor(u"ready"_s, 2));
    QTRY_COMPARE(driver.state(), MqttClient::State::Disconnected);
    QVERIFY(connects(driver));
    QVERIFY(send(driver, session));
    QVERIFY(peer.waitFor(u"command"_s, obeyedBefore + 3));
    for (const QJsonObject &line : peer.events(u"command"_s).mid(obeyedBefore))
        QCOMPARE(line.value(u"dropped"_s).toString(), u"ended"_s);
    QCOMPARE(remoteEvents(peer, true).size(), 1);
    QVERIFY(send(driver, session, Command::READY));
    QVERIFY(peer.waitFor(u"command"_s, obeyedBefore + 4));
    QVERIFY(!peer.events(u"command"_s).constLast().contains(u"dropped"_s));
    QCOMPARE(remoteEvents(peer, true).size(), 1);

    // A phone that listens now hears the stop at once: the restarted broker has it retained again.
    MqttClient listener(m_broker.link(QString::number(userId)));
    QSignalSpy heard(&listener, &MqttClient::messageReceived);
    listener.subscribe(u"remote_control_state_029"_s, 0);
    QVERIFY(connects(listener));
    QTRY_COMPARE(heard.size(), 1);
    QCOMPARE(heard.at(0).at(1).toByteArray(), QByteArray(R"({"driving_mode":0,"remote_client_id":-1})"));

    // Another session is a new one.
    QVERIFY(send(driver, session + 1));
    QTRY_COMPARE(remoteEvents(peer, true).size(), 2);
}

void TstVehicleGuard::lateOrRepeatedCommandsAreDropped_data()
{
    // What the vehicle did with each command sent.
    QTest::addColumn<Sent>("sent");
    QTest::addColumn<QStringList>("dropped"); // "" when obeyed
    QTest::newRow("in order") << Sent{{1, 0}, {2, 0}} << QStringList{{}, {}};
    QTest::newRow("the same command again") << Sent{{1, 0}, {1, 0}} << QStringList{{}, u"replayed"_s};
    QTest::newRow("a lower number") << Sent{{3, 0}, {2, 0}} << QStringList{{}, u"replayed"_s};
    QTest::newRow("two seconds late") << Sent{{1, 2000}} << QStringList{u"stale"_s};
    QTest::newRow("from two seconds ahead") << Sent{{1, -2000}} << QStringList{u"stale"_s};
    // A late command leaves the count where it was.
    QTest::newRow("late, then a lower number") << Sent{{5, 2000}, {3, 0}} << QStringList{u"stale"_s, {}};
}

void TstVehicleGuard::lateOrRepeatedCommandsAreDropped()
{
    QFETCH(Sent, sent);
    QFETCH(QStringList, dropped);
    VehiclePeer peer;
    QVERIFY(peer.start(m_broker, 22, u"silent"_s, {guardArgs, u"500"_s}));
    MqttClient driver(m_broker.link(QString::number(userId)));
    QVERIFY(connects(driver));
    for (const auto &[sequence, ageMs] : sent) {
        const qint64 stamp = QDateTime::currentMSecsSinceEpoch() - ageMs;
        QVERIFY(driver.publish(u"remote_control_command_027"_s, command(sequence, stamp, 1234), 1));
    }
    QVERIFY(peer.waitFor(u"command"_s, int(sent.size())));
    QStringList seen;
    for (const QJsonObject &line : peer.events(u"command"_s))
        seen << line.value(u"dropped"_s).toString();
    QCOMPARE(seen, dropped);
}

void TstVehicleGuard::safetyOnAlwaysSafetyOffWhenFresh_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("ageMs");
    QTest::addColumn<bool>("obeyed");
    // The will of a phone that connected a minute before it died.
    QTest::newRow("safety on, a minute old") << true << 60000 << true;
    QTest::newRow("safety on, fresh") << true << 0 << true;
    // Replayed, it must not switch the safety function off.
    QTest::newRow("safety off, a minute old") << false << 60000 << false;
    QTest::newRow("safety off, fresh") << false << 0 << true;
}

void TstVehicleGuard::safetyOnAlwaysSafetyOffWhenFresh()
{
    QFETCH(bool, on);
    QFETCH(int, ageMs);
    QFETCH(bool, obeyed);
    VehiclePeer peer;
    QVERIFY(peer.start(m_broker, 23, u"silent"_s, {guardArgs, u"500"_s}));
    MqttClient driver(m_broker.link(QString::number(userId)));
    QVERIFY(connects(driver));
    const QByteArray message =
        RemoteControlSession::safetyMessage(11, on, QDateTime::currentMSecsSinceEpoch() - ageMs);
    QVERIFY(driver.publish(u"remote_safety_cmd_028"_s, message, 2));
    QVERIFY(peer.waitFor(u"safety"_s, 1));
    QCOMPARE(peer.events(u"safety"_s).constFirst().value(u"obeyed"_s).toBool(), obeyed);
}

STATION_TEST_MAIN(TstVehicleGuard)
#include "tst_vehicle_guard.moc"
