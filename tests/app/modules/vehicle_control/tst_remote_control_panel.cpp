/*
 * Tests the remote-control panel as a QML item filling a host window whose size follows the
 * orientation: 844 by 390 in landscape and 390 by 844 in portrait. The host records each signal of
 * the panel in its own properties (drives, steers, exits, toggles), and the tests read them back,
 * passing the arrays through numbers(). init installs a landscape-only orientation in the app
 * context, and cleanup removes the context and sets portrait again. The tests check the landscape
 * layout in scene coordinates and save a grab of it, then check that a held drive key or the
 * steering wheel reports while touched and ends with a single zero, and that the exit and safety
 * taps each emit once.
 */
#include "support/test_app.h"
#include "app/widgets/widget_test_host.h"
#include "app/app_context.h"
#include "app/modules/vehicle_control/views/steering_wheel_state.h"
#include "platform/device/orientation.h"
#include "support/test_base.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// The panel in a window shaped by the orientation, as the app's window is.
const QByteArray panelHost = R"(
Item {
    width: Orientation.landscape ? 844 : 390
    height: Orientation.landscape ? 390 : 844
    property var drives: []
    property var steers: []
    property int exits: 0
    property int toggles: 0
    property bool safety: false
    RemoteControlPanel {
        objectName: "panel"
        anchors.fill: parent
        visible: Orientation.landscape
        stateMode: "远程接管"
        safetyEnabled: parent.safety
        onDrive: value => parent.drives.push(value)
        onSteer: value => parent.steers.push(value)
        onExitClicked: parent.exits++
        onSafetyToggled: parent.toggles++
    }
})";

QList<double> numbers(const QVariant &list)
{
    QList<double> values;
    for (const QVariant &value : list.toList())
        values.append(value.toDouble());
    return values;
}
} // namespace

class TstRemoteControlPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void landscapeLayoutToPng();
    void driveKeysHoldAndZero_data();
    void driveKeysHoldAndZero();
    void wheelTurnsReportsAndCentres();
    void exitAndSafetyTaps();

private:
    // Installed as the current context by init and taken down by cleanup, so each test gets the
    // orientation set just below.
    AppContext m_context;
    Orientation m_orientation;
};

void TstRemoteControlPanel::init()
{
    m_context.setOrientation(&m_orientation);
    TestApp::setCurrent(&m_context);
    // With one allowed value at both ends of the range, only landscape-right is possible, so the
    // host binds to 844 by 390.
    m_orientation.setAllowed(Orientation::LandscapeRight, Orientation::LandscapeRight);
}

void TstRemoteControlPanel::cleanup()
{
    TestApp::setCurrent(nullptr);
    // Portrait again, the same state that landscapeLayoutToPng leaves behind after its last step.
    m_orientation.setAllowed(Orientation::PortraitUp);
}

void TstRemoteControlPanel::landscapeLayoutToPng()
{
    WidgetTestHost host;
    QVERIFY(host.load(panelHost, {844, 390}));
    QCOMPARE(host.root()->size(), QSizeF(844, 390));
    auto *panel = host.find(u"panel"_s);
    QVERIFY(panel->isVisible());

    // Maps the item's own bounds into the scene. A name that is not found gives a null rectangle,
    // so the comparison fails instead of dereferencing null.
    const auto rect = [&](const QString &name) {
        QQuickItem *item = host.find(name);
        return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
    };
    QCOMPARE(rect(u"controlLogo"_s), QRectF(16, 16, 93, 41));
    // 422 is half of 844, so the text is centred across the window.
    QCOMPARE(rect(u"stateModeText"_s).center().x(), 422.0);
    QVERIFY(rect(u"stateModeText"_s).top() < 40);
    QVERIFY(rect(u"safetyToggle"_s).top() > rect(u"stateModeText"_s).bottom());
    QCOMPARE(rect(u"forwardButton"_s).size(), QSizeF(80, 80));
    QCOMPARE(rect(u"forwardButton"_s).left(), 16.0);
    QVERIFY(rect(u"forwardButton"_s).bottom() <= rect(u"backwardButton"_s).top());
    // 374 is 390 - 16, the same 16 px margin as the logo's top left corner.
    QCOMPARE(rect(u"backwardButton"_s).bottom(), 374.0);
    // 375 + 94 / 2 = 422, centred like the state text, and on the same 16 px bottom margin (339 +
    // 35 = 374).
    QCOMPARE(rect(u"exitButton"_s), QRectF(375, 339, 94, 35));
    // 663 + 165 = 828 = 844 - 16 and 209 + 165 = 374, so the wheel sits in the bottom right
    // corner, 16 px in from both edges.
    QCOMPARE(rect(u"steeringWheel"_s), QRectF(663, 209, 165, 165));
    QCOMPARE(host.find(u"stateModeText"_s)->property("color").value<QColor>(), QColor(u"#FFFF0000"_s));
    QCOMPARE(host.find(u"safetyIcon"_s)->property("color").value<QColor>(), QColor(u"#61000000"_s));

    const QImage image = host.window().grabWindow();
    QCOMPARE(image.size() / image.devicePixelRatio(), QSize(844, 390));
    // (380, 356) lies inside the exit button (x from 375 to 469, y from 339 to 374). It is scaled
    // to device pixels because the grab is taken at the screen's ratio.
    QCOMPARE(image.pixelColor(QPoint(380, 356) * image.devicePixelRatio()), QColor(u"#0855F2"_s));
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(u"remote_control_panel.png"_s);
    QVERIFY(image.save(file));
    qInfo() << "panel grabbed to" << file;

    // In portrait the panel is not shown.
    m_orientation.setAllowed(Orientation::PortraitUp);
    // The host's width and height are bound to the orientation, so they swap. The panel's
    // visibility is bound to landscape.
    QCOMPARE(host.root()->size(), QSizeF(390, 844));
    QVERIFY(!panel->isVisible());
}

void TstRemoteControlPanel::driveKeysHoldAndZero_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<double>("held");
    QTest::addColumn<bool>("slideOff");
    QTest::newRow("forward, released") << u"forwardButton"_s << 1.0 << false;
    QTest::newRow("backward, released") << u"backwardButton"_s << -1.0 << false;
    QTest::newRow("forward, cancelled by sliding off") << u"forwardButton"_s << 1.0 << true;
}

void TstRemoteControlPanel::driveKeysHoldAndZero()
{
    QFETCH(QString, button);
    QFETCH(double, held);
    QFETCH(bool, slideOff);
    WidgetTestHost host;
    QVERIFY(host.load(panelHost, {844, 390}));
    QQuickItem *key = host.find(button);
    QTest::mousePress(&host.window(), Qt::LeftButton, {}, host.centreOf(key));
    // While the key is held, the value is reported again and again. Waiting for three reports
    // shows this repetition, and every report must equal the held value.
    QTRY_VERIFY(numbers(host.root()->property("drives")).size() >= 3);
    for (double value : numbers(host.root()->property("drives")))
        QCOMPARE(value, held);
    if (slideOff)
        QTest::mouseMove(&host.window(), QPoint(420, 200));
    // Both kinds of release, on the key or after sliding off it to a point outside every control,
    // must end the hold.
    QTest::mouseRelease(&host.window(), Qt::LeftButton, {}, slideOff ? QPoint(420, 200) : host.centreOf(key));
    const QList<double> drives = numbers(host.root()->property("drives"));
    QCOMPARE(drives.last(), 0.0);
    // Only one zero in total: no zero during the hold and no second zero at the release.
    QCOMPARE(drives.count(0.0), 1);
    QTest::qWait(30); // a time under test: nothing more is reported within it
    QCOMPARE(numbers(host.root()->property("drives")).size(), drives.size());
}

void TstRemoteControlPanel::wheelTurnsReportsAndCentres()
{
    WidgetTestHost host;
    QVERIFY(host.load(panelHost, {844, 390}));
    QQuickItem *wheel = host.find(u"steeringWheel"_s);
    auto *state = wheel->findChild<SteeringWheelState *>(u"wheelState"_s);
    QVERIFY(state);
    const QPoint centre = host.centreOf(wheel);

    // The touch alone starts the reporting and sends a first value of 0, before any move.
    QTest::mousePress(&host.window(), Qt::LeftButton, {}, centre);
    QVERIFY(state->reporting());
    QCOMPARE(numbers(host.root()->property("steers")), QList<double>{0.0}); // at the touch itself
    // A 30 px move to the right gives 30 degrees, and the image rotates with it. The reported
    // value is the angle divided by 90, here 30 / 90.
    QTest::mouseMove(&host.window(), centre + QPoint(30, 0));
    QCOMPARE(state->angle(), 30.0);
    QCOMPARE(host.find(u"wheelImage"_s)->rotation(), 30.0);
    QTRY_VERIFY(numbers(host.root()->property("steers")).size() >= 3);
    QTRY_COMPARE(numbers(host.root()->property("steers")).last(), 30.0 / 90.0);

    // The angle is clamped at ±90, so the reported values are clamped at ±1.
    QTest::mouseMove(&host.window(), centre + QPoint(95, 0)); // 30 + 65 > 90
    QCOMPARE(state->angle(), 90.0);
    QTRY_COMPARE(numbers(host.root()->property("steers")).last(), 1.0);
    QTest::mouseMove(&host.window(), centre + QPoint(-100, 0));
    QCOMPARE(state->angle(), -90.0);
    QTRY_COMPARE(numbers(host.root()->property("steers")).last(), -1.0);

    QTest::mouseRelease(&host.window(), Qt::LeftButton, {}, centre + QPoint(-100, 0));
    // Releasing centres the wheel, stops the reporting and sends a last 0.
    QCOMPARE(state->angle(), 0.0);
    QVERIFY(!state->reporting());
    const QList<double> steers = numbers(host.root()->property("steers"));
    QCOMPARE(steers.last(), 0.0);
    QTest::qWait(30); // a time under test: nothing more is reported within it
    QCOMPARE(numbers(host.root()->property("steers")).size(), steers.size());
}

void TstRemoteControlPanel::exitAndSafetyTaps()
{
    WidgetTestHost host;
    QVERIFY(host.load(panelHost, {844, 390}));
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(host.find(u"exitButton"_s)));
    QCOMPARE(host.root()->property("exits").toInt(), 1);
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, host.centreOf(host.find(u"safetyToggle"_s)));
    QCOMPARE(host.root()->property("toggles").toInt(), 1);
    // The host's safety property feeds safetyEnabled, which turns the icon from the grey #61000000
    // of the layout test to blue.
    host.root()->setProperty("safety", true);
    QCOMPARE(host.find(u"safetyIcon"_s)->property("color").value<QColor>(), QColor(u"#FF0855F2"_s));
    // No QML warning arose while loading the host or during the taps.
    QVERIFY(host.warnings().isEmpty());
}

STATION_TEST_MAIN(TstRemoteControlPanel)
#include "tst_remote_control_panel.moc"
