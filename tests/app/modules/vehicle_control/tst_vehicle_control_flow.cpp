#include "app/modules/vehicle_control/controllers/remote_control_session.h"
#include "app/modules/vehicle_control/controllers/vehicle_control_controller.h"
#include "app/navigation/page.h"
#include "platform/mqtt/mqtt_client.h"
#include "app/modules/login/controllers/login_controller.h"
#include "support/flow.h"
#include "support/stack_pages.h"
#include "support/tcp_relay.h"
#include "support/test_base.h"
#include "support/vehicle_peer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// The stand-in with a broker and its vehicles.
QStringList withVehicles()
{
    return {u"--mqtt-port"_s, QString::number(StandinServer::freePort()), u"--vehicle-peer"_s,
            VehiclePeer::program()};
}

// The panel on vehicle 501 as the vehicle manager opens it: the vehicle list,
// the vehicle page, "遥控", the server's permission (its grant of the
// vehicle's topics), the landscape page; `session` is its session then.
void openPanelOn501(Flow &flow, RemoteControlSession *&session)
{
    session = nullptr;
    QVERIFY(flow.signIn(u"13800000007"_s));
    QTRY_COMPARE_WITH_TIMEOUT(flow.app->navigator.pages(), stackOf({Page::ThirdVehicleList}), 5000);
    QVERIFY(flow.tap(u"vehicleRow0"_s));
    QTRY_COMPARE_WITH_TIMEOUT(flow.app->navigator.topPage(), viewOf(Page::ThirdVehicleInfo), 5000);
    QTRY_VERIFY_WITH_TIMEOUT(flow.find(u"vehicleSheet"_s)->property("extent").toDouble() > 0.599, 5000);
    QVERIFY(flow.tap(u"controlButton"_s));
    // The window turns landscape and shows the panel.
    QTRY_VERIFY_WITH_TIMEOUT(flow.app->orientation.isLandscape(), 5000);
    QTRY_VERIFY(flow.window()->width() > flow.window()->height());
    QQuickItem *panel = nullptr;
    QTRY_VERIFY((panel = flow.find(u"remoteControlPanel"_s)) && panel->isVisible());
    auto *page = flow.app->container.find<VehicleControlController>();
    QVERIFY(page);
    session = page->session();
}

// Signs `mobile` in through the stand-in's HTTP API, as a second phone would.
bool signInElsewhere(StandinServer &standin, const QString &mobile)
{
    const QString bizId = standin
                              .post(QString::fromLatin1(LoginController::verifyCodePath),
                                    uR"({"mobile":"%1"})"_s.arg(mobile).toUtf8())
                              .toObject()
                              .value(u"bizId"_s)
                              .toString();
    return !standin
                .post(QString::fromLatin1(LoginController::loginPath),
                      uR"({"mobile":"%1","bizId":"%2","code":"1234"})"_s.arg(mobile, bizId).toUtf8())
                .toObject()
                .value(u"userInfo"_s)
                .isUndefined();
}

// What the stand-in's vehicle 501 logged it was sent and did, one line each
// ("command #37 COMPLETE_AUTO_DRIVE GEAR_DRIVE throttle 10 ...", "safety on
// (cmd_type 11)", "stopped by itself, ..."), those of one kind when given.
QStringList vehicleLog(StandinServer &standin, const QString &kind = {})
{
    QStringList found;
    const QString prefix = u"vehicle 501: "_s + (kind.isEmpty() ? QString() : kind + u' ');
    for (const QString &line : standin.output().split(u'\n')) {
        if (line.startsWith(prefix))
            found.append(line.mid(prefix.size()));
    }
    return found;
}

// The first command the vehicle obeyed after it first stopped ("" when none),
// or why there is no such stop.
QString obeyedAfterTheStop(const QStringList &lines)
{
    const auto stop = std::find_if(lines.cbegin(), lines.cend(),
                                   [](const QString &line) { return line.startsWith(u"stopped "_s); });
    if (stop == lines.cend())
        return u"the vehicle never stopped:\n"_s + lines.join(u'\n');
    for (auto line = stop; line != lines.cend(); ++line) {
        if (line->startsWith(u"command "_s) && !line->contains(u" dropped ("_s))
            return *line;
    }
    return {};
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
    void initTestCase();
    void cleanupTestCase();
    void takeoverForwardExit();
    void signInElsewhereStopsTheVehicle();
    void lostLinkEndsAtTheTakeoverCheck();
};

void TstVehicleControlFlow::initTestCase()
{
    // Where the phone is, for the permission the vehicle page asks for.
    qputenv("STATION_DESKTOP_POSITION", "39.909187,116.397451");
}

void TstVehicleControlFlow::cleanupTestCase()
{
    qunsetenv("STATION_DESKTOP_POSITION");
}

void TstVehicleControlFlow::takeoverForwardExit()
{
    Flow flow(withVehicles());
    QVERIFY(flow.start());
    RemoteControlSession *session = nullptr;
    openPanelOn501(flow, session);
    QVERIFY(session);
    QVERIFY(flow.standin.output().contains(u"mqtt: user 1007 may drive vehicle 501"_s));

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
    QTRY_COMPARE(flow.app->navigator.pages(), stackOf({Page::ThirdVehicleList, Page::ThirdVehicleInfo}));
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
    // The session is over: so is the grant.
    QTRY_VERIFY(flow.standin.output().contains(u"mqtt: user 1007 no longer drives vehicle 501"_s));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

// The same account signs in on another phone while this one drives, the
// throttle held: the server withdraws the grant and stops the vehicle before
// the broker forgets the old token, the vehicle obeys nothing more of the
// session, the broker drops this phone, its new attempt is refused, and the
// page closes.
void TstVehicleControlFlow::signInElsewhereStopsTheVehicle()
{
    Flow flow(withVehicles());
    QVERIFY(flow.start());
    RemoteControlSession *session = nullptr;
    openPanelOn501(flow, session);
    QVERIFY(session);
    QTRY_VERIFY_WITH_TIMEOUT(session->tickCount() > RemoteControlSession::drivingTick, 10000);
    session->setDriveInput(1);
    QTRY_VERIFY(vehicleLog(flow.standin, u"command"_s).constLast().contains(u" GEAR_DRIVE throttle 10 "_s));
    QVERIFY(vehicleLog(flow.standin, u"safety"_s).size() == 2); // the warm-up's pair, off

    QElapsedTimer since;
    since.start();
    QVERIFY(signInElsewhere(flow.standin, u"13800000007"_s));
    QTRY_VERIFY_WITH_TIMEOUT(vehicleLog(flow.standin, u"safety"_s).size() > 2, 3000);
    QVERIFY2(since.elapsed() < 1000, qPrintable(QString::number(since.elapsed())));
    QCOMPARE(vehicleLog(flow.standin, u"safety"_s).at(2), u"on (cmd_type 11)"_s);
    // The safety-on stops the vehicle as its own guard would.
    QTRY_COMPARE(vehicleLog(flow.standin, u"stopped"_s),
                 QStringList({u"by a safety-on message: parking brake, neutral, safety on"_s}));

    QTRY_VERIFY_WITH_TIMEOUT(flow.app->navigator.topPage() != viewOf(Page::VehicleControl), 5000);
    QTRY_VERIFY(flow.toasts.contains(u"遥控连接被拒绝"_s));
    QVERIFY(!flow.toasts.contains(u"车辆已被他人接管"_s));
    // Up to the stop every command the session sent is in the log, in order, obeyed; after it, none is
    // obeyed.
    const QStringList lines = vehicleLog(flow.standin);
    QVERIFY2(obeyedAfterTheStop(lines).isEmpty(), qPrintable(obeyedAfterTheStop(lines)));
    const QStringList commands = vehicleLog(flow.standin, u"command"_s);
    int obeyed = 0;
    for (const QString &command : commands) {
        if (command.contains(u" dropped ("_s))
            break;
        QVERIFY2(command.startsWith(u"#%1 "_s.arg(++obeyed)), qPrintable(commands.join(u'\n')));
    }
    QVERIFY(obeyed > RemoteControlSession::drivingTick - RemoteControlSession::firstCommandTick);
    // The first session is over for the server too: its next request is answered 1001.
    QTRY_COMPARE_WITH_TIMEOUT(flow.app->navigator.pages(), stackOf({Page::Login}), 10000);
    QVERIFY(flow.toasts.contains(u"登录已过期"_s));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

// The network between the phone and the broker goes for 2 s mid-drive, the
// throttle held. The vehicle stops by itself meanwhile; the phone comes back
// over a new connection, which the grant does not follow, hears the vehicle's
// retained state at once, and its new takeover check closes the page.
void TstVehicleControlFlow::lostLinkEndsAtTheTakeoverCheck()
{
    const QStringList standinArgs = withVehicles();
    Flow flow(standinArgs);
    TcpRelay network(quint16(standinArgs.at(1).toUInt()));
    MqttLink link = flow.app->env.mqttLink();
    link.port = network.port();
    flow.app->env.setMqttLink(link);
    QVERIFY(flow.start());
    RemoteControlSession *session = nullptr;
    openPanelOn501(flow, session);
    QVERIFY(session);
    QTRY_VERIFY_WITH_TIMEOUT(session->tickCount() > RemoteControlSession::takeoverCheckTick, 10000);
    session->setDriveInput(1);
    QTRY_VERIFY(vehicleLog(flow.standin, u"command"_s).constLast().contains(u" GEAR_DRIVE throttle 10 "_s));

    network.setStalled(true);
    QTest::qWait(2000); // a time under test: how long the network is gone
    network.setStalled(false);
    QElapsedTimer back;
    back.start();
    QTRY_VERIFY_WITH_TIMEOUT(flow.app->navigator.topPage() != viewOf(Page::VehicleControl), 10000);
    QVERIFY2(back.elapsed() < 6000, qPrintable(QString::number(back.elapsed())));
    QCOMPARE(flow.toasts.filter(u"接管失败"_s), QStringList({u"接管失败,当前车辆状态准备状态"_s}));
    QTRY_VERIFY(!flow.app->orientation.isLandscape());
    QVERIFY(network.accepted() >= 2);

    const QStringList lines = vehicleLog(flow.standin);
    QCOMPARE(vehicleLog(flow.standin, u"stopped"_s),
             QStringList({u"by itself, no fresh command: parking brake, neutral, safety on"_s}));
    QVERIFY2(obeyedAfterTheStop(lines).isEmpty(), qPrintable(obeyedAfterTheStop(lines)));
    QVERIFY2(flow.warnings().isEmpty(), qPrintable(flow.warnings().join(u'\n')));
}

STATION_TEST_MAIN(TstVehicleControlFlow)
#include "tst_vehicle_control_flow.moc"
