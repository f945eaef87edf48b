/*
 * Tests the press-feedback pieces: the ScaleTapState spring that shrinks content to 0.85 on press,
 * rises to 1.08 on release and settles to 1.0; the ScaleTap view that runs it; the repeating
 * CustomPressImageBtn; and WidgetReporter. The state tests inject a FakeClock so that each
 * advance() reads a chosen millisecond instead of real time. The view tests load QML through
 * WidgetTestHost, drive it with the mouse and fail on any QML warning.
 */
#include "app/widgets/custom_press_image_btn.h"
#include "app/widgets/scale_tap.h"
#include "app/widgets/widget_test_host.h"
#include "support/test_base.h"

#include <QGuiApplication>

using namespace Qt::StringLiterals;

class TstTouchWrappers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void springCurve_data();
    void springCurve();
    void quickTapReleasesFromTheScaleReached();
    void pressDipsBelowItsTarget();
    void newPressAbandonsTheSettle();
    void cancelReturnsToOne();
    void scaleTapView();
    void pressAndHoldRepeatsThenReleasesOnce();
    void slidingOffIsOneRelease();
    void removedWhileHeldReleases();
    void reporterGivesTheScrolledPosition();

private:
    // Hands ScaleTapState a clock that reads `now` through `this`, so setting time.now between
    // advance() calls steps time exactly; the FakeClock must outlive any state holding its clock.
    struct FakeClock
    {
        qint64 now = 0;
        ScaleTapState::Clock clock()
        {
            return [this] { return now; };
        }
    };
};

void TstTouchWrappers::springCurve_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("value");
    QTest::newRow("0") << 0.0 << 0.0;
    QTest::newRow("0.25") << 0.25 << 0.756644;
    QTest::newRow("0.5") << 0.5 << 1.045743;
    // The curve passes its target: it peaks at about 1.047 near t = 0.5264 before landing on
    // exactly 1 at t = 1.
    QTest::newRow("peak") << 0.5264 << 1.046974;
    QTest::newRow("1") << 1.0 << 1.0;
}

void TstTouchWrappers::springCurve()
{
    QFETCH(double, t);
    QFETCH(double, value);
    // On failure the message prints the curve's actual value to seven places, which can be copied
    // straight into a data row.
    QVERIFY2(qAbs(ScaleTapState::defaultCurve().transform(t) - value) < 1e-5,
             qPrintable(QString::number(ScaleTapState::defaultCurve().transform(t), 'f', 7)));
    // Pins SpringSimulation(1, 70, 0.7) at x(1) = 0.998125 within 1e-6, apart from the curve that
    // ScaleTapState builds.
    QVERIFY(qAbs(SpringSimulation(1, 70, 0.7).x(1) - 0.998125) < 1e-6);
}

void TstTouchWrappers::quickTapReleasesFromTheScaleReached()
{
    FakeClock time;
    ScaleTapState state;
    state.setClock(time.clock());
    state.press();
    time.now = 25;
    state.advance();
    const qreal reached = state.scale();
    // After only 25 ms of press the scale has partly dropped, so it lies strictly between 1.0 and
    // the 0.85 target.
    QVERIFY(reached < 1.0 && reached > 0.85);

    state.release(); // at 25 ms: up to 1.08 over 200 ms from where the press got to
    time.now = 125;
    state.advance();
    // At 125 ms the release is 100 of its 200 ms in, so the expected scale is the curve at 0.5
    // applied between the reached scale and 1.08. For example, with reached 0.9 this is 0.9 + 0.18
    // × 1.045743 ≈ 1.088, just past the 1.08 end.
    const double halfway = reached + (1.08 - reached) * ScaleTapState::defaultCurve().transform(0.5);
    QVERIFY(qAbs(state.scale() - halfway) < 1e-9);
    time.now = 225;
    state.advance();
    QCOMPARE(state.scale(), 1.08);
    QVERIFY(state.running()); // the settle follows on its own
    time.now = 300;
    state.advance();
    QVERIFY(state.scale() < 1.08 && state.scale() > 1.0);
    // The settle from 1.08 to 1.0 starts at 225 ms; by 525 ms it has ended exactly on 1.0 and the
    // state has stopped running.
    time.now = 525;
    state.advance();
    QCOMPARE(state.scale(), 1.0);
    QVERIFY(!state.running());
}

void TstTouchWrappers::pressDipsBelowItsTarget()
{
    FakeClock time;
    ScaleTapState state;
    state.setClock(time.clock());
    state.press();
    qreal lowest = 1.0;
    // Sampling every 4 ms over the 120 ms press catches the overshoot, 1 − 0.15 × 1.046974 ≈
    // 0.843, below the 0.85 it finishes on.
    for (time.now = 0; time.now <= 120; time.now += 4) {
        state.advance();
        lowest = qMin(lowest, state.scale());
    }
    QVERIFY2(qAbs(lowest - 0.843) < 0.001, qPrintable(QString::number(lowest)));
    QCOMPARE(state.scale(), 0.85);
    QVERIFY(!state.running());
}

void TstTouchWrappers::newPressAbandonsTheSettle()
{
    FakeClock time;
    ScaleTapState state;
    state.setClock(time.clock());
    state.press();
    time.now = 120;
    state.advance();
    state.release();
    time.now = 220;
    state.advance();
    const qreal midRelease = state.scale();
    // A press during the release restarts the shrink from the current scale, not from 1.0 or 1.08.
    state.press();
    time.now = 230;
    state.advance();
    QVERIFY(state.scale() < midRelease); // heading for 0.85 from where it was
    time.now = 340;
    state.advance();
    QCOMPARE(state.scale(), 0.85);
    QVERIFY(!state.running()); // no settle to 1.0 came after
    // Long after the press has finished, nothing is pending and the scale still holds at 0.85.
    time.now = 1000;
    state.advance();
    QCOMPARE(state.scale(), 0.85);
}

void TstTouchWrappers::cancelReturnsToOne()
{
    FakeClock time;
    ScaleTapState state;
    state.setClock(time.clock());
    state.press();
    time.now = 60;
    state.advance();
    // Cancelling mid-press heads back to 1.0 without the 1.08 release rise, so the scale stays
    // under 1.05 and is done 120 ms after the cancel.
    state.cancel();
    time.now = 120;
    state.advance();
    QVERIFY(state.scale() < 1.05);
    time.now = 180;
    state.advance();
    QCOMPARE(state.scale(), 1.0);
    QVERIFY(!state.running());
}

void TstTouchWrappers::scaleTapView()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Item {
        width: 300; height: 300
        property int taps: 0
        ScaleTap {
            objectName: "tap"
            x: 50; y: 50
            onTap: parent.taps++
            Rectangle { width: 100; height: 100; color: "transparent" }
        }
    })",
                      {300, 300}));
    auto *tap = host.find(u"tap"_s);
    auto *content = host.find(u"scaleTapContent"_s);
    QCOMPARE(tap->width(), 100.0);
    const QPoint centre = host.centreOf(tap);

    // A tap on a transparent part counts; the spring runs on the window's frames.
    QTest::mousePress(&host.window(), Qt::LeftButton, {}, centre);
    QTRY_VERIFY(content->scale() < 0.9);
    QTest::mouseRelease(&host.window(), Qt::LeftButton, {}, centre);
    // The tap is counted by the release itself, before the spring has moved. The scale then goes
    // above 1.0 and settles back.
    QCOMPARE(host.root()->property("taps").toInt(), 1);
    QTRY_VERIFY(content->scale() > 1.0);
    QTRY_COMPARE(content->scale(), 1.0);

    // Leaving the content cancels: no tap, back to 1.0.
    QTest::mousePress(&host.window(), Qt::LeftButton, {}, centre);
    // The content spans 50 to 150 on both axes, so (5, 5) is outside it and the release there
    // counts no tap.
    QTest::mouseMove(&host.window(), QPoint(5, 5));
    QTest::mouseRelease(&host.window(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(host.root()->property("taps").toInt(), 1);
    QTRY_COMPARE(content->scale(), 1.0);
    QVERIFY(host.warnings().isEmpty());
}

namespace {
// Shared host for the button tests. The Loader lets a test destroy the button while it is held,
// and the two counters record every pressing and release signal.
const QByteArray pressHost = R"(Item {
    width: 200; height: 200
    property int pressings: 0
    property int releases: 0
    Loader {
        objectName: "loader"
        sourceComponent: CustomPressImageBtn {
            objectName: "button"
            width: 80; height: 80
            image: "assets/svg/departed.svg"
            pressedImage: "assets/svg/arrived.svg"
            onPressing: pressings++
            onRelease: releases++
        }
    }
})";
} // namespace

void TstTouchWrappers::pressAndHoldRepeatsThenReleasesOnce()
{
    WidgetTestHost host;
    QVERIFY(host.load(pressHost, {200, 200}));
    auto *button = host.find(u"button"_s);
    auto *state = button->findChild<CustomPressImageBtnState *>(u"pressState"_s);
    // With a 10 ms repeat interval, three pressings arrive quickly, and a leftover repeat would
    // add about three pressings within the later 30 ms waits.
    QCOMPARE(state->interval(), 10);
    QVERIFY(host.find(u"restImage"_s)->isVisible());

    QTest::mousePress(&host.window(), Qt::LeftButton, {}, host.centreOf(button));
    QVERIFY(state->repeating());
    QCOMPARE(host.root()->property("pressings").toInt(), 0); // nothing at the touch itself
    QVERIFY(host.find(u"pressedImage"_s)->isVisible());
    QVERIFY(!host.find(u"restImage"_s)->isVisible());
    QTRY_VERIFY(host.root()->property("pressings").toInt() >= 3);

    QTest::mouseRelease(&host.window(), Qt::LeftButton, {}, host.centreOf(button));
    // Releasing emits exactly one release and stops the repeat.
    QCOMPARE(host.root()->property("releases").toInt(), 1);
    QVERIFY(!state->repeating());
    const int pressings = host.root()->property("pressings").toInt();
    QTest::qWait(30); // a time under test: no more repeats within it
    QCOMPARE(host.root()->property("pressings").toInt(), pressings);
    QVERIFY(host.find(u"restImage"_s)->isVisible());
}

void TstTouchWrappers::slidingOffIsOneRelease()
{
    WidgetTestHost host;
    QVERIFY(host.load(pressHost, {200, 200}));
    auto *button = host.find(u"button"_s);
    QTest::mousePress(&host.window(), Qt::LeftButton, {}, host.centreOf(button));
    // Moving off the button releases it at once, before the mouse up, and shows the rest image
    // again; the later mouse up adds no second release.
    QTest::mouseMove(&host.window(), QPoint(150, 150));
    QCOMPARE(host.root()->property("releases").toInt(), 1);
    QVERIFY(host.find(u"restImage"_s)->isVisible());
    QTest::mouseRelease(&host.window(), Qt::LeftButton, {}, QPoint(150, 150));
    QCOMPARE(host.root()->property("releases").toInt(), 1);
}

void TstTouchWrappers::removedWhileHeldReleases()
{
    WidgetTestHost host;
    QVERIFY(host.load(pressHost, {200, 200}));
    auto *button = host.find(u"button"_s);
    QTest::mousePress(&host.window(), Qt::LeftButton, {}, host.centreOf(button));
    QTRY_VERIFY(host.root()->property("pressings").toInt() >= 1);

    // The drive input must go back to rest when the panel goes away mid-hold.
    host.find(u"loader"_s)->setProperty("active", false);
    QCOMPARE(host.root()->property("releases").toInt(), 1);
    const int pressings = host.root()->property("pressings").toInt();
    QTest::qWait(30); // a time under test: no more repeats within it
    QCOMPARE(host.root()->property("pressings").toInt(), pressings);
    QVERIFY(host.warnings().isEmpty());

    // Removed at rest: no release.
    host.find(u"loader"_s)->setProperty("active", true);
    host.find(u"loader"_s)->setProperty("active", false);
    QCOMPARE(host.root()->property("releases").toInt(), 1);
}

void TstTouchWrappers::reporterGivesTheScrolledPosition()
{
    WidgetTestHost host;
    QVERIFY(host.load(R"(Flickable {
        objectName: "list"
        width: 300; height: 300
        contentHeight: 1000
        property point position
        property size boxSize
        property int reports: 0
        WidgetReporter {
            x: 20; y: 400
            onReport: (position, boxSize) => { parent.parent.position = position; parent.parent.boxSize = boxSize; parent.parent.reports++ }
            Rectangle { width: 60; height: 22; color: "#FF0855F2" }
        }
    })",
                      {300, 300}));
    auto *list = host.find(u"list"_s);
    // With the list scrolled by 300, the reporter at content y 400 shows at window y 100. The
    // click at (40, 110) lands inside its 60×22 box, and the report gives that scrolled position,
    // (20, 100).
    list->setProperty("contentY", 300);
    QTest::mouseClick(&host.window(), Qt::LeftButton, {}, QPoint(40, 110));
    QTRY_COMPARE(list->property("reports").toInt(), 1);
    QCOMPARE(list->property("position").toPointF(), QPointF(20, 100));
    QCOMPARE(list->property("boxSize").toSizeF(), QSizeF(60, 22));
    QVERIFY(host.warnings().isEmpty());
}

STATION_TEST_MAIN(TstTouchWrappers)
#include "tst_touch_wrappers.moc"
