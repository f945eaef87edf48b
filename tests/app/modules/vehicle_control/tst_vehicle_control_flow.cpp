#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/vehicle_control_controller.h"
#include "app/navigation/page.h"
#include "platform/mqtt/mqtt_client.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/test_base.h"
#include "support/vehicle_peer.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// What the stand-in's vehicle 501 logged it was sent, one line each ("command
// #37 COMPLETE_AUTO_DRIVE GEAR_DRIVE throttle 10 ...", "safety on (cmd_type 11)").
QStringList vehicleLog(StandinServer &standin, const QString &kind)
{
    QStringList found;
    const QString prefix = u"vehicle 501: "_s + kind + u' ';
    for (const QString &line : standin.output().split(u'\n')) {
        if (line.startsWith(prefix))
            found.append(line.mid(prefix.size()));
    }
    return found;
}
} // namespace

// Remote driving in the whole app: the stand-in runs the broker and its
// vehicles and gives the signed-in vehicle manager a broker login; the
// manager opens the panel on vehicle 501, the vehicle hands over, the forward
// key drives it, "退出" parks it and closes the page.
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
    const qsizetype before = vehicleLog(flow.standin, u"command"_s).size();
    QTRY_VERIFY(vehicleLog(flow.standin, u"command"_s).size() >= before + 3);
    QTest::mouseRelease(flow.window(), Qt::LeftButton, {}, forward);
    const QStringList driven = vehicleLog(flow.standin, u"command"_s);
    QVERIFY2(std::any_of(driven.cbegin(), driven.cend(),
                         [](const QString &command) {
                             return command.contains(
                                 u" COMPLETE_AUTO_DRIVE GEAR_DRIVE throttle 10 brake 0 "_s);
                         }),
             qPrintable(driven.join(u'\n')));
    QTRY_COMPARE(session->driveInput(), 0.0);

    // No back key and no swipe from the edge leaves the panel: only its session closes it.
    QTest::keyClick(flow.window(), Qt::Key_Escape);
    QTest::keyClick(flow.window(), Qt::Key_Left, Qt::AltModifier);
    const QQuickItem *edge = flow.find(u"edgeSwipe-%1"_s.arg(flow.app->navigator.topId()));
    QVERIFY(edge && !edge->isEnabled());
    QVERIFY(flow.nextFrame());
    QCOMPARE(flow.app->navigator.topPage(), viewOf(Page::VehicleControl));

    // Exit: READY with the parking brake, the safety-on pair, the page closes upright.
    QVERIFY(flow.tap(u"exitButton"_s));
    QTRY_VERIFY(flow.toasts.contains(u"退出中..."_s));
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::ThirdVehicleList}));
    QTRY_VERIFY(!flow.app->orientation.isLandscape());
    // A clean leave: the pair, and no will after it.
    QTRY_COMPARE(vehicleLog(flow.standin, u"safety"_s).size(), 4);
    QCOMPARE(vehicleLog(flow.standin, u"safety"_s),
             QStringList({u"off (cmd_type 11)"_s, u"off (cmd_type 2)"_s, u"on (cmd_type 11)"_s,
                          u"on (cmd_type 2)"_s}));
    const QString last = vehicleLog(flow.standin, u"command"_s).constLast();
    QVERIFY2(last.contains(u" READY "_s) && last.contains(u" parking-brake"_s), qPrintable(last));
    QVERIFY(flow.standin.output().contains(u"mqtt: login for user 1007 (vehicles 501, 502, 503)"_s));
    QTest::qWait(100); // a time under test: no will comes within it
    QCOMPARE(vehicleLog(flow.standin, u"safety"_s).size(), 4);
    QVERIFY(!flow.toasts.contains(u"车辆已被他人接管"_s));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstVehicleControlFlow)
#include "tst_vehicle_control_flow.moc"
