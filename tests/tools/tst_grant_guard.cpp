#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "platform/mqtt/mqtt_client.h"
#include "support/mosquitto_broker.h"
#include "support/owner_only.h"
#include "support/test_base.h"
#include "support/vehicle_peer.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

using namespace Qt::StringLiterals;
using Command = RemoteControlSession::Command;

namespace {
constexpr qint64 userId = 7;
const QString user = QString::number(userId);

MqttClient::Options named(const QString &clientId)
{
    MqttClient::Options options;
    options.clientId = [clientId] { return clientId; };
    return options;
}

bool connects(MqttClient &client)
{
    QSignalSpy connected(&client, &MqttClient::connected);
    client.connectToBroker();
    return connected.wait(5000);
}

// Connects listening to the vehicle's state, as the app's connection does: that takes its grant up.
bool listensTo(MqttClient &client, qint64 vehicleId)
{
    QSignalSpy subscribed(&client, &MqttClient::subscribed);
    client.subscribe(u"remote_control_state_"_s + RemoteControlSession::topicSuffix(vehicleId), 0);
    if (client.state() != MqttClient::State::Connected)
        client.connectToBroker();
    return subscribed.wait(5000);
}

QByteArray driving(unsigned sequence)
{
    Command command;
    command.mutable_header()->set_sequence_num(sequence);
    command.mutable_header()->set_timestamp_sec(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    command.set_driving_mode(Command::COMPLETE_AUTO_DRIVE);
    command.set_throttle(10);
    command.set_unique_client_id(1700000000007);
    return QByteArray::fromStdString(command.SerializeAsString());
}

QString commandTopic(qint64 vehicleId)
{
    return u"remote_control_command_"_s + RemoteControlSession::topicSuffix(vehicleId);
}

QString newGrantId()
{
    return QUuid::createUuid().toString(QUuid::Id128);
}
} // namespace

// The stand-in's broker plugin (tools/grant_guard) on a broker of the test's
// own, with grants the test writes as the server does: what it keeps of a
// grant across a restart of the broker, and what it keeps of the connections
// it refused.
class TstGrantGuard : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void takenUpGrantIsSpentAfterARestart_data();
    void takenUpGrantIsSpentAfterARestart();
    void refusalsAreLoggedOncePerConnection();

private:
    // Replaces the grants file whole, as the server does: each a vehicle id and its grant id for the user,
    // to be taken up within a minute.
    bool writeGrants(const QList<std::pair<qint64, QString>> &grants);
    // Waits until the broker has logged `line` `count` times.
    bool logged(const QString &line, int count = 1);

    MosquittoBroker m_broker;
};

void TstGrantGuard::initTestCase()
{
    m_broker.setPlugin(QStringLiteral(GRANT_GUARD_PATH),
                       {{u"grants_file"_s, m_broker.filePath(u"grants"_s)}});
    // The user's own lines only read: the command and safety topics are the plugin's.
    QStringList rights;
    for (const qint64 vehicle : {21, 22, 23})
        rights << u"topic read remote_control_state_"_s + RemoteControlSession::topicSuffix(vehicle);
    QVERIFY2(m_broker.addLogin(user, u"tok-7"_s, rights), qPrintable(m_broker.error()));
    QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
}

bool TstGrantGuard::writeGrants(const QList<std::pair<qint64, QString>> &grants)
{
    QSaveFile file(m_broker.filePath(u"grants"_s));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 60000;
    for (const auto &[vehicle, id] : grants)
        file.write(u"%1 %2 %3 %4\n"_s.arg(RemoteControlSession::topicSuffix(vehicle), user, id)
                       .arg(deadline)
                       .toUtf8());
    return file.commit();
}

bool TstGrantGuard::logged(const QString &line, int count)
{
    return QTest::qWaitFor([&] { return m_broker.log().count(line) >= count; }, 5000) &&
           m_broker.log().count(line) == count;
}

void TstGrantGuard::takenUpGrantIsSpentAfterARestart_data()
{
    QTest::addColumn<bool>("sameClientId");
    QTest::newRow("the holder's client id again") << true;
    QTest::newRow("another connection of the user") << false;
}

// A grant taken up, then the broker restarts well within the grant's take-up
// time: the restart closed the grant's connection, so the grant is spent, and
// neither that connection's id coming back nor another connection of the
// user drives with it. A grant nobody had taken up is still there to take.
void TstGrantGuard::takenUpGrantIsSpentAfterARestart()
{
    QFETCH(bool, sameClientId);
    const QString takenId = newGrantId();
    const QString untouchedId = newGrantId();
    QVERIFY(writeGrants({{21, takenId}, {22, untouchedId}}));
    VehiclePeer taken;
    QVERIFY(taken.start(m_broker, 21, u"silent"_s));
    VehiclePeer untouched;
    QVERIFY(untouched.start(m_broker, 22, u"silent"_s));

    MqttClient holder(m_broker.link(user), named(u"phone-1"_s));
    QVERIFY(listensTo(holder, 21));
    QVERIFY(logged(u"026 grant %1 taken up by phone-1 (user 7)"_s.arg(takenId)));
    QVERIFY(holder.publish(commandTopic(21), driving(1), 1));
    QVERIFY(taken.waitFor(u"command"_s, 1));
    // What a restart must not forget is on disk, the user's alone to read.
    QVERIFY(isOwnerOnly(m_broker.filePath(u"grants.taken"_s)));

    QVERIFY2(m_broker.restart(), qPrintable(m_broker.error()));
    QVERIFY(taken.waitFor(u"ready"_s, 2));
    QVERIFY(untouched.waitFor(u"ready"_s, 2));
    QTRY_COMPARE(holder.state(), MqttClient::State::Disconnected);
    MqttClient other(m_broker.link(user), named(u"phone-2"_s));
    MqttClient &next = sameClientId ? holder : other;
    const QString nextId = sameClientId ? u"phone-1"_s : u"phone-2"_s;
    QVERIFY(listensTo(next, 21));
    QVERIFY(next.publish(commandTopic(21), driving(2), 1));
    // Refused as it was asked: the command never reaches the vehicle.
    QVERIFY(
        logged(u"026 grant %1 refused to %2 (user 7): the grant's connection closed"_s.arg(takenId, nextId)));
    QCOMPARE(m_broker.log().count(u"026 grant %1 taken up by "_s.arg(takenId)), 1);
    QCOMPARE(taken.commands().size(), 1);

    QVERIFY(listensTo(next, 22));
    QVERIFY(logged(u"027 grant %1 taken up by %2 (user 7)"_s.arg(untouchedId, nextId)));
    QVERIFY(next.publish(commandTopic(22), driving(1), 1));
    QVERIFY(untouched.waitFor(u"command"_s, 1));
}

// A connection refused again and again is logged once, with the grant's count
// of refusals, and a connection's long client id is cut short in the log; a
// connection that closes and comes back is a new one.
void TstGrantGuard::refusalsAreLoggedOncePerConnection()
{
    const QString id = newGrantId();
    QVERIFY(writeGrants({{23, id}}));
    MqttClient holder(m_broker.link(user), named(u"phone-1"_s));
    QVERIFY(listensTo(holder, 23));
    QVERIFY(logged(u"028 grant %1 taken up by phone-1"_s.arg(id)));

    MqttClient intruder(m_broker.link(user), named(u"intruder"_s));
    QSignalSpy acknowledged(&intruder, &MqttClient::published);
    QVERIFY(connects(intruder));
    for (unsigned sequence = 1; sequence <= 3; ++sequence)
        QVERIFY(intruder.publish(commandTopic(23), driving(sequence), 1));
    QTRY_COMPARE(acknowledged.size(), 3); // accepted, and dropped
    QVERIFY(logged(u"refused to intruder (user 7): held by another connection (1 refused)"_s));
    QVERIFY(
        !m_broker.log().contains(u"refused to intruder (user 7): held by another connection (2 refused)"_s));

    const QString longId = u"x"_s.repeated(20000);
    MqttClient longOne(m_broker.link(user), named(longId));
    QVERIFY(connects(longOne));
    QVERIFY(longOne.publish(commandTopic(23), driving(1), 1));
    QVERIFY(
        logged(u"refused to %1... (user 7): held by another connection (4 refused)"_s.arg(longId.left(64))));
    for (const QString &line : m_broker.log().split(u'\n')) {
        if (line.startsWith(u"grant guard: "_s))
            QVERIFY(!line.contains(longId.left(65)));
    }

    intruder.disconnectFromBroker();
    QTRY_COMPARE(intruder.state(), MqttClient::State::Disconnected);
    QVERIFY(connects(intruder));
    QVERIFY(intruder.publish(commandTopic(23), driving(4), 1));
    QVERIFY(logged(u"refused to intruder (user 7): held by another connection (5 refused)"_s));
}

STATION_TEST_MAIN(TstGrantGuard)
#include "tst_grant_guard.moc"
