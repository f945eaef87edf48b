#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/vehicle_control_controller.h"
#include "app/routes/page.h"
#include "app/widgets/remote_control_cmd.pb.h"
#include "platform/mqtt/mqtt_client.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"
#include "support/vehicle_peer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using RemoteCommand = apollo::remote_control::proto::RemoteControlCommand;

// Remote driving in the whole app: the stand-in runs the broker and its
// vehicles, the vehicle manager opens the panel on vehicle 501, the vehicle
// hands over, the forward key drives it, "退出" parks it and closes the page.
class TstVehicleControlFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void takeoverForwardExit();
};

void TstVehicleControlFlow::takeoverForwardExit()
{
    const quint16 mqttPort = StandinServer::freePort();
    Flow flow({u"--mqtt-port"_s, QString::number(mqttPort), u"--vehicle-peer"_s, VehiclePeer::program()});
    QVERIFY(flow.start());
    QVERIFY(flow.signIn(u"13800000007"_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::ThirdVehicleList}));

    // Listens beside the vehicle to what the app sends it.
    MqttLink link;
    link.host = u"127.0.0.1"_s;
    link.port = mqttPort;
    MqttClient ear(link);
    QList<RemoteCommand> commands;
    QList<QJsonObject> safety;
    connect(&ear, &MqttClient::messageReceived, &ear, [&](const QString &topic, const QByteArray &payload) {
        if (topic == u"remote_control_command_506"_s) {
            RemoteCommand command;
            if (command.ParseFromString(payload.toStdString()))
                commands.append(command);
        } else if (topic == u"remote_safety_cmd_506"_s) {
            safety.append(QJsonDocument::fromJson(payload).object());
        }
    });
    ear.subscribe(u"remote_control_command_506"_s, 1);
    ear.subscribe(u"remote_safety_cmd_506"_s, 2);
    QSignalSpy subscribed(&ear, &MqttClient::subscribed);
    ear.connectToBroker();
    QTRY_COMPARE(subscribed.size(), 2);

    flow.app->navigator.to(Page::VehicleControl, {{u"vehicleId"_s, 501}});
    // The window turns landscape and shows the panel.
    QTRY_VERIFY(flow.app->orientation.isLandscape());
    QTRY_VERIFY(flow.window()->width() > flow.window()->height());
    QQuickItem *panel = nullptr;
    QTRY_VERIFY((panel = flow.find(u"remoteControlPanel"_s)) && panel->isVisible());
    auto *page = flow.app->container.find<VehicleControlController>();
    QVERIFY(page && page->session());
    RemoteControlSession *session = page->session();

    // Takeover: the vehicle answers the first commands and the session passes tick 50.
    QTRY_COMPARE_WITH_TIMEOUT(flow.textOf(u"stateModeText"_s), u"远程接管"_s, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(session->tickCount() > RemoteControlSession::takeoverCheckTick, 10000);
    QVERIFY(flow.app->navigator.contains(flow.app->navigator.topId()));
    QCOMPARE(flow.app->navigator.topPage(), viewOf(Page::VehicleControl));

    // Forward, held for a while.
    QVERIFY(flow.nextFrame());
    const QPoint forward = flow.centreOf(flow.find(u"forwardButton"_s));
    QTest::mousePress(flow.window(), Qt::LeftButton, {}, forward);
    const qsizetype before = commands.size();
    QTRY_VERIFY(commands.size() >= before + 3);
    QTest::mouseRelease(flow.window(), Qt::LeftButton, {}, forward);
    bool drove = false;
    for (const RemoteCommand &command : commands) {
        drove =
            drove || (command.gear_location() == RemoteCommand::GEAR_DRIVE && command.throttle() == 10 &&
                      command.brake() == 0 && command.driving_mode() == RemoteCommand::COMPLETE_AUTO_DRIVE);
    }
    QVERIFY(drove);
    QTRY_COMPARE(session->driveInput(), 0.0);

    // Exit: READY with the parking brake, the safety-on pair, the page closes upright.
    QVERIFY(flow.tap(u"exitButton"_s));
    QTRY_VERIFY(flow.toasts.contains(u"退出中..."_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::ThirdVehicleList}));
    QTRY_VERIFY(!flow.app->orientation.isLandscape());
    QTRY_COMPARE(safety.size(), 4);
    QCOMPARE(safety.at(0).value(u"cmd"_s).toString(), u"0"_s);
    QCOMPARE(safety.at(2).value(u"cmd"_s).toString(), u"1"_s);
    QCOMPARE(safety.at(2).value(u"cmd_type"_s).toInt(), 11);
    QCOMPARE(safety.at(3).value(u"cmd"_s).toString(), u"1"_s);
    QCOMPARE(safety.at(3).value(u"cmd_type"_s).toInt(), 2);
    QCOMPARE(commands.constLast().driving_mode(), RemoteCommand::READY);
    QVERIFY(commands.constLast().parking_brake());
    QVERIFY(!flow.toasts.contains(u"车辆已被他人接管"_s));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstVehicleControlFlow)
#include "tst_vehicle_control_flow.moc"
