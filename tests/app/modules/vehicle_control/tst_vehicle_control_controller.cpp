#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/vehicle_control_controller.h"
#include "app/navigation/page.h"
#include "platform/mqtt/mqtt_client.h"
#include "support/manual_tick_source.h"
#include "support/mosquitto_broker.h"
#include "support/opened_page.h"
#include "support/stack_pages.h"
#include "support/test_app.h"
#include "support/test_base.h"
#include "support/vehicle_peer.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The remote-driving page against the real broker and the vehicle stand-in,
// its ticks fired by hand, opened over the vehicle page. The signed-in user 7
// manages the vehicle; the page brings no login of its own, so it logs in as
// that user. `page` goes as the page's view is destroyed.
struct RemoteDriving
{
    RemoteDriving(MosquittoBroker &broker, const QVariantMap &arguments, const QString &token = u"tok-7"_s)
    {
        broker.addDriver(7, u"tok-7"_s, {arguments.value(u"vehicleId"_s).toLongLong()});
        app.signIn(7, token);
        opened = std::make_unique<OpenedPage<VehicleControlController>>(
            app, Page::VehicleControl, arguments,
            OpenedPage<VehicleControlController>::Options{.under = {Page::ThirdVehicleInfo},
                                                          .beforeStart = [&](VehicleControlController &page) {
                                                              page.setLink(broker.link());
                                                              page.setTickSource(&ticks);
                                                          }});
        page = &opened->controller;
        entry = opened->entry;
    }

    // The panel is shown: the session connects; then `count` ticks, each
    // waiting until the vehicle has every command sent so far.
    bool drive(int count)
    {
        QSignalSpy subscribed(page->client(), &MqttClient::subscribed);
        page->startSession();
        if (!subscribed.wait(5000))
            return false;
        for (int i = 0; i < count; ++i) {
            ticks.fire();
            const int sent = int(page->session()->command().header().sequence_num());
            if (!peer.waitFor(u"command"_s, sent))
                return false;
        }
        return true;
    }

    [[nodiscard]] int safetyOn() const
    {
        int count = 0;
        for (const QJsonObject &message : peer.safetyMessages())
            count += message.value(u"cmd"_s).toString() == u"1"_s ? 1 : 0;
        return count;
    }

    TestApp app;
    ManualTickSource ticks;
    VehiclePeer peer;
    std::unique_ptr<OpenedPage<VehicleControlController>> opened;
    VehicleControlController *page = nullptr;
    int entry = 0;
};

} // namespace

class TstVehicleControlController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void landscapeWhileOpenWithTheVehiclesTopics_data();
    void landscapeWhileOpenWithTheVehiclesTopics();
    void pauseAndResume_data();
    void pauseAndResume();
    void closedFromOutsideStillLeavesTheVehicleSafe();
    void exitCountClosesThePageOnce();
    void refusedLoginClosesThePage();
    void eachAttemptLogsInWithTheCurrentToken();

private:
    MosquittoBroker m_broker;
};

void TstVehicleControlController::initTestCase()
{
    QVERIFY2(m_broker.start(), qPrintable(m_broker.error()));
}

void TstVehicleControlController::landscapeWhileOpenWithTheVehiclesTopics_data()
{
    QTest::addColumn<QVariantMap>("arguments");
    QTest::addColumn<qint64>("vehicleId");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("vehicle 501") << QVariantMap{{u"vehicleId"_s, 501}} << qint64(501) << u"506"_s;
    QTest::newRow("no argument: vehicle 0") << QVariantMap() << qint64(0) << u"005"_s;
    // Cut to 32 bits it would be vehicle 1, and drive vehicle 1's topics.
    QTest::newRow("a 64-bit id") << QVariantMap{{u"vehicleId"_s, qint64(4294967297)}} << qint64(4294967297)
                                 << u"4294967302"_s;
}

void TstVehicleControlController::landscapeWhileOpenWithTheVehiclesTopics()
{
    QFETCH(QVariantMap, arguments);
    QFETCH(qint64, vehicleId);
    QFETCH(QString, suffix);
    RemoteDriving rig(m_broker, arguments);
    QCOMPARE(rig.page->vehicleId(), vehicleId);
    QVERIFY(rig.app.orientation.isLandscape());
    QCOMPARE(rig.app.orientation.allowed(), Orientation::AllowedSet(Orientation::LandscapeRight));

    // Nothing connects before the panel is shown.
    QCOMPARE(rig.page->client()->state(), MqttClient::State::Disconnected);
    QVERIFY(rig.drive(1));
    QCOMPARE(rig.page->session()->pubTopic(), u"remote_control_command_"_s + suffix);
    QCOMPARE(rig.page->session()->stateTopic(), u"remote_control_state_"_s + suffix);
    QVERIFY(rig.page->client()->clientId().startsWith(u"rc_control_7-"_s));
    QVERIFY(m_broker.log().contains(u"as %1 (p2, c1, k5, u'7')"_s.arg(rig.page->client()->clientId())));
    rig.page->startSession(); // shown again after a turn: still the one session
    QCOMPARE(rig.page->session()->tickCount(), 1);

    rig.opened.reset();
    QVERIFY(!rig.app.orientation.isLandscape());
    QCOMPARE(rig.app.orientation.allowed(), Orientation::AllowedSet(Orientation::PortraitUp));
}

void TstVehicleControlController::pauseAndResume_data()
{
    QTest::addColumn<int>("atTick");
    QTest::addColumn<bool>("pause");
    QTest::addColumn<int>("ticksBeforeResume");
    QTest::addColumn<int>("exitCommands");

    QTest::newRow("paused in warm-up, resumed") << 10 << true << 2 << 3;
    QTest::newRow("inactive then resumed") << 35 << false << 1 << 1;
    QTest::newRow("paused: exit count runs out") << 35 << true << 6 << 5;
}

// The app's own path: its life cycle reaches the session through the page.
void TstVehicleControlController::pauseAndResume()
{
    QFETCH(int, atTick);
    QFETCH(bool, pause);
    QFETCH(int, ticksBeforeResume);
    QFETCH(int, exitCommands);
    RemoteDriving rig(m_broker, {{u"vehicleId"_s, 9}});
    QVERIFY(rig.peer.start(m_broker, 9));
    QVERIFY(rig.drive(atTick));
    RemoteControlSession *session = rig.page->session();
    session->setSteerInput(0.6);
    session->setDriveInput(1);

    rig.app.appLifecycle.feed(pause ? AppLifecycle::State::Paused : AppLifecycle::State::Inactive);
    QCOMPARE(rig.app.orientation.isLandscape(), !pause);
    QCOMPARE(session->exitRequested(), pause);
    QCOMPARE(session->steerInput(), pause ? 0.0 : 0.6);
    QCOMPARE(session->driveInput(), pause ? 0.0 : 1.0);
    QCOMPARE(session->safetyEnabled(), pause);
    QVERIFY(rig.app.navigator.contains(rig.entry));

    rig.ticks.fire(ticksBeforeResume);
    rig.app.appLifecycle.feed(AppLifecycle::State::Resumed);
    QTRY_VERIFY(!rig.app.navigator.contains(rig.entry));
    QCOMPARE(rig.app.navigator.pages(), stackOf({Page::ThirdVehicleInfo}));
    QTRY_COMPARE(rig.safetyOn(), 2);
    QTRY_COMPARE(rig.page->client()->state(), MqttClient::State::Disconnected);
    const auto ready = [&rig] {
        QList<QJsonObject> found;
        for (const QJsonObject &command : rig.peer.commands()) {
            if (command.value(u"drivingMode"_s).toString() == u"READY"_s)
                found.append(command);
        }
        return found;
    };
    QTRY_COMPARE(ready().size(), exitCommands);
    for (const QJsonObject &command : ready()) {
        QVERIFY(command.value(u"parkingBrake"_s).toBool());
        QCOMPARE(command.value(u"throttle"_s).toDouble(), 0.0);
        QCOMPARE(command.value(u"steeringTarget"_s).toDouble(), 0.0);
        QVERIFY(command.value(u"enableSafety"_s).toBool());
    }
}

void TstVehicleControlController::closedFromOutsideStillLeavesTheVehicleSafe()
{
    RemoteDriving rig(m_broker, {{u"vehicleId"_s, 10}});
    QVERIFY(rig.peer.start(m_broker, 10));
    QVERIFY(rig.drive(35));
    QPointer<MqttClient> client = rig.page->client();
    QPointer<RemoteControlSession> session = rig.page->session();

    // The page goes away under the session (its view destroyed).
    rig.app.navigator.remove(rig.entry);
    rig.opened.reset();
    QVERIFY(!rig.app.orientation.isLandscape());
    QTRY_COMPARE(rig.safetyOn(), 2);
    const QList<QJsonObject> commands = rig.peer.commands();
    QCOMPARE(commands.constLast().value(u"drivingMode"_s).toString(), u"READY"_s);
    QVERIFY(commands.constLast().value(u"parkingBrake"_s).toBool());
    // Then the session's parts go too.
    QTRY_VERIFY(!client && !session);
    rig.ticks.fire(3);
    QTest::qWait(50); // a time under test: nothing is sent within it
    QCOMPARE(rig.peer.commands().size(), commands.size());
}

void TstVehicleControlController::exitCountClosesThePageOnce()
{
    RemoteDriving rig(m_broker, {{u"vehicleId"_s, 11}});
    QVERIFY(rig.peer.start(m_broker, 11));
    QVERIFY(rig.drive(39));

    rig.page->session()->requestExit();
    QCOMPARE(rig.app.toasts, QStringList{u"退出中..."_s});
    rig.ticks.fire(5);
    QTRY_VERIFY(!rig.app.navigator.contains(rig.entry));
    QTRY_COMPARE(rig.safetyOn(), 2);
    // A pause and a resume after it closed close nothing more: the page closes as the resume arrives.
    rig.app.appLifecycle.feed(AppLifecycle::State::Paused);
    rig.app.appLifecycle.feed(AppLifecycle::State::Resumed);
    QCOMPARE(rig.opened->results.size(), 1);
    QCOMPARE(rig.app.navigator.pages(), stackOf({Page::ThirdVehicleInfo}));
}

void TstVehicleControlController::refusedLoginClosesThePage()
{
    // A session token the broker does not know (expired, say).
    RemoteDriving rig(m_broker, {{u"vehicleId"_s, 12}}, u"tok-7-old"_s);
    QVERIFY(rig.peer.start(m_broker, 12));
    rig.page->startSession();
    QTRY_VERIFY(!rig.app.navigator.contains(rig.entry));
    QCOMPARE(rig.app.toasts, QStringList{u"遥控连接被拒绝"_s});
    QCOMPARE(rig.app.navigator.pages(), stackOf({Page::ThirdVehicleInfo}));
    QTest::qWait(1200); // a time under test: no second attempt within it (the back-off's is at 0.5 s)
    QCOMPARE(rig.page->client()->attempts(), 1);
    QVERIFY(rig.peer.events(u"command"_s).isEmpty());
}

// The session's token changes while the page drives (its user signed in
// again): the broker drops the old login, and the next attempt logs in with
// the token the app holds then.
void TstVehicleControlController::eachAttemptLogsInWithTheCurrentToken()
{
    RemoteDriving rig(m_broker, {{u"vehicleId"_s, 14}});
    QVERIFY(rig.peer.start(m_broker, 14));
    QVERIFY(rig.drive(35));
    QSignalSpy dropped(rig.page->client(), &MqttClient::disconnected);
    QSignalSpy connected(rig.page->client(), &MqttClient::connected);

    rig.app.signIn(7, u"tok-7-renewed"_s);
    QVERIFY2(m_broker.addDriver(7, u"tok-7-renewed"_s, {14}), qPrintable(m_broker.error()));
    QTRY_COMPARE(dropped.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(connected.size(), 1, 5000);
    // The new connection's warm-up, then its commands.
    const int before = int(rig.peer.commands().size());
    rig.ticks.fire(RemoteControlSession::firstCommandTick + 1);
    QVERIFY(rig.peer.waitFor(u"command"_s, before + 2));
    QVERIFY(rig.app.navigator.contains(rig.entry));
    QVERIFY(rig.app.toasts.isEmpty());
}

STATION_TEST_MAIN(TstVehicleControlController)
#include "tst_vehicle_control_controller.moc"
