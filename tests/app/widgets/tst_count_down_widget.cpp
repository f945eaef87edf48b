/*
 * Drives LoginFormCodeState, the state behind the LoginFormCode button, through its cycle. It
 * starts unavailable, then becomes available. A tap moves it to sending and emits tapCallback with
 * a CodeCountdownStarter. The count runs once the starter or startTimer starts it, and then it
 * offers resend. setManualTicks lets tests advance the count one second per tick(); one test uses
 * the real timer, and the last loads the QML view.
 */
#include "support/test_app.h"
#include "app/widgets/count_down_widget.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {
// Colours are taken from the class itself, so the tests follow its constants.
const QRgb blue = LoginFormCodeState::availableColor;
const QRgb faded = LoginFormCodeState::unavailableColor;
} // namespace

class TstCountDownWidget : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void unavailableShowsFadedAndIgnoresTaps();
    void wholeCycle();
    void callbackRunsOncePerCycle();
    void secondStartWhileCountingIsIgnored();
    void keepsCountingWhenAvailabilityDrops();
    void afterTheCountdown_data();
    void afterTheCountdown();
    void startAfterTheButtonIsGoneDoesNothing();
    void viewTapsReachThePage();

private:
    // Snapshot of the three visible outputs, compared field by field in afterTheCountdown.
    struct Probe
    {
        QString text;
        QRgb color;
        bool tappable;
    };
    static Probe probe(const LoginFormCodeState &s)
    {
        return {s.displayText(), s.textColor().rgba(), s.tappable()};
    }
};

void TstCountDownWidget::unavailableShowsFadedAndIgnoresTaps()
{
    LoginFormCodeState state;
    state.setManualTicks(true);
    QSignalSpy callbacks(&state, &LoginFormCodeState::tapCallback);
    // The unavailable text has one trailing space and the available text two, so the two states
    // also differ in the string.
    QCOMPARE(state.displayText(), u"  获取验证码 "_s);
    QCOMPARE(state.textColor().rgba(), faded);
    QVERIFY(!state.tappable());
    state.tap();
    QCOMPARE(callbacks.count(), 0);
    QCOMPARE(state.displayText(), u"  获取验证码 "_s);

    state.setAvailable(true);
    QCOMPARE(state.displayText(), u"  获取验证码  "_s);
    QCOMPARE(state.textColor().rgba(), blue);
    QVERIFY(state.tappable());
}

void TstCountDownWidget::wholeCycle()
{
    LoginFormCodeState state;
    state.setManualTicks(true);
    state.setSeconds(60);
    state.setAvailable(true);
    QSignalSpy callbacks(&state, &LoginFormCodeState::tapCallback);

    state.tap();
    QCOMPARE(callbacks.count(), 1);
    QCOMPARE(state.displayText(), u"  发送中...  "_s);
    QCOMPARE(state.textColor().rgba(), blue);
    QVERIFY(state.tappable());

    // The first argument of the first emission is the starter; its start() moves from sending to
    // counting at the full 60 seconds.
    callbacks.at(0).at(0).value<CodeCountdownStarter *>()->start();
    QCOMPARE(state.displayText(), u"  已发送60s  "_s);
    QCOMPARE(state.textColor().rgba(), faded);
    QVERIFY(!state.tappable());

    // Ticks 1 to 59 count down from 59 to 1, and the button stays faded and untappable throughout.
    for (int second = 1; second <= 59; ++second) {
        state.tick();
        QCOMPARE(state.text(), u"已发送%1s"_s.arg(60 - second));
        QCOMPARE(state.textColor().rgba(), faded);
        QVERIFY(!state.tappable());
    }
    state.tick(); // 60 s
    QCOMPARE(state.displayText(), u"  重新发送  "_s);
    QCOMPARE(state.textColor().rgba(), faded);
    QVERIFY(!state.tappable());

    // Tapping is re-enabled only one tick after the resend text appears.
    state.tick(); // 61 s: a new code may be asked for
    QCOMPARE(state.displayText(), u"  重新发送  "_s);
    QCOMPARE(state.textColor().rgba(), blue);
    QVERIFY(state.tappable());
    QVERIFY(!state.counting());
    QVERIFY(!state.sending());

    // The next cycle starts from "发送中..." again and reaches the page again.
    state.tap();
    QCOMPARE(state.text(), u"发送中..."_s);
    QCOMPARE(callbacks.count(), 2);
}

void TstCountDownWidget::callbackRunsOncePerCycle()
{
    LoginFormCodeState state;
    state.setManualTicks(true);
    state.setAvailable(true);
    QSignalSpy callbacks(&state, &LoginFormCodeState::tapCallback);
    // Taps while sending are ignored, so five taps emit one callback.
    for (int i = 0; i < 5; ++i)
        state.tap();
    QCOMPARE(callbacks.count(), 1);
    QCOMPARE(state.text(), u"发送中..."_s);
    // Counting: taps are refused.
    state.startTimer();
    state.tap();
    QCOMPARE(callbacks.count(), 1);
    QCOMPARE(state.text(), u"已发送60s"_s);
}

void TstCountDownWidget::secondStartWhileCountingIsIgnored()
{
    LoginFormCodeState state;
    state.setSeconds(3);
    state.setAvailable(true);
    state.tap();
    // Two startTimer calls and the starter's start make three starts in one cycle, yet the count
    // must run only once.
    state.startTimer();
    state.startTimer();
    state.starter()->start();
    QCOMPARE(state.text(), u"已发送3s"_s);
    // The real one-second timer: a doubled start would count two per second.
    QVERIFY(QTest::qWaitFor([&] { return state.count() < 3; }, 2000));
    QCOMPARE(state.count(), 2);
    QCOMPARE(state.text(), u"已发送2s"_s);
}

void TstCountDownWidget::keepsCountingWhenAvailabilityDrops()
{
    LoginFormCodeState state;
    state.setManualTicks(true);
    state.setSeconds(2);
    state.setAvailable(true);
    state.tap();
    state.startTimer();
    // Losing availability mid-count keeps both the count and the faded look; with 2 seconds, the
    // second tick reaches the resend text.
    state.setAvailable(false);
    state.tick();
    QCOMPARE(state.displayText(), u"  已发送1s  "_s);
    QCOMPARE(state.textColor().rgba(), faded);
    QVERIFY(!state.tappable());
    state.tick();
    QCOMPARE(state.displayText(), u"  重新发送  "_s);
}

// A 1-second count shows the resend text after one tick and re-enables after the next.
// Availability set afterwards then decides the result: true keeps resend blue and tappable, and
// false returns to the initial unavailable text.
void TstCountDownWidget::afterTheCountdown_data()
{
    QTest::addColumn<bool>("available");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("color");
    QTest::addColumn<bool>("tappable");
    QTest::newRow("available") << true << u"  重新发送  "_s << blue << true;
    QTest::newRow("unavailable") << false << u"  获取验证码 "_s << faded << false;
}

void TstCountDownWidget::afterTheCountdown()
{
    QFETCH(bool, available);
    QFETCH(QString, text);
    QFETCH(QRgb, color);
    QFETCH(bool, tappable);
    LoginFormCodeState state;
    state.setManualTicks(true);
    state.setSeconds(1);
    state.setAvailable(true);
    state.tap();
    state.startTimer();
    state.tick();
    state.tick();
    state.setAvailable(available);
    const Probe p = probe(state);
    QCOMPARE(p.text, text);
    QCOMPARE(p.color, color);
    QCOMPARE(p.tappable, tappable);
}

void TstCountDownWidget::startAfterTheButtonIsGoneDoesNothing()
{
    auto state = std::make_unique<LoginFormCodeState>();
    state->setAvailable(true);
    std::function<void()> start;
    connect(state.get(), &LoginFormCodeState::tapCallback, this,
            [&](CodeCountdownStarter *starter) { start = starter->asFunction(); });
    state->tap();
    QVERIFY(start);
    state.reset(); // the login page closed while the request was in flight
    start();       // must not touch the destroyed button
}

void TstCountDownWidget::viewTapsReachThePage()
{
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    // The context is attached only when a TestApp is running.
    if (AppContext *context = TestApp::current())
        AppContext::attach(engine, context);
    QQmlComponent component(&engine);
    component.setData(R"(
        import QtQuick
        import Station
        Item {
            width: 200; height: 60
            property int calls: 0
            property var lastStarter
            LoginFormCode {
                objectName: "code"
                available: true
                onTapCallback: (startTimer) => { calls++; lastStarter = startTimer }
            }
        })",
                      QUrl(u"qrc:/test/CodeHost.qml"_s));
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    QQuickWindow window;
    auto *item = qobject_cast<QQuickItem *>(root.get());
    item->setParentItem(window.contentItem());
    window.resize(200, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto *button = item->findChild<QQuickItem *>(u"codeButton"_s);
    auto *text = item->findChild<QQuickItem *>(u"codeButtonText"_s);
    QVERIFY(button && text);
    // The view starts available, so the text has two spaces on each side and is blue at 15 px, on
    // a 0xFFEAEEF0 button.
    QCOMPARE(text->property("text").toString(), u"  获取验证码  "_s);
    QCOMPARE(text->property("color").value<QColor>().rgba(), blue);
    QCOMPARE(text->property("font").value<QFont>().pixelSize(), 15);
    QCOMPARE(button->property("color").value<QColor>().rgba(), 0xFFEAEEF0u);

    const QPoint centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint();
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    QTRY_COMPARE(root->property("calls").toInt(), 1);
    QCOMPARE(text->property("text").toString(), u"  发送中...  "_s);
    // A second click while sending does not call the page again.
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre);
    QCOMPARE(root->property("calls").toInt(), 1);

    // lastStarter arrives as a QObject, so start is invoked through the meta-object by name.
    QMetaObject::invokeMethod(root->property("lastStarter").value<QObject *>(), "start");
    QCOMPARE(text->property("text").toString(), u"  已发送60s  "_s);
    QCOMPARE(text->property("color").value<QColor>().rgba(), faded);
}

STATION_TEST_MAIN(TstCountDownWidget)
#include "tst_count_down_widget.moc"
