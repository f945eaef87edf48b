/*
 * Checks that AppLifecycle turns a sequence of fed states into paused and resumed signals, and
 * that a watched desktop window pauses it only when minimised. The data-driven test pushes each
 * listed state through feed(), counts both signals with QSignalSpy and expects state() to end on
 * the last state fed. The desktop test shows a real window, attaches it with watchWindow() and
 * changes focus and window state. It polls for the signals because window state changes arrive
 * through the event loop.
 */
#include "platform/device/app_lifecycle.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

using State = AppLifecycle::State;

// Lets a QList<State> be stored as a QTest data column and fetched back with QFETCH.
Q_DECLARE_METATYPE(QList<AppLifecycle::State>)

class TstAppLifecycle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportsPausesAndResumes_data();
    void reportsPausesAndResumes();
    void desktopPausesOnlyWhenMinimised();
};

void TstAppLifecycle::reportsPausesAndResumes_data()
{
    QTest::addColumn<QList<State>>("states");
    QTest::addColumn<int>("pauses");
    QTest::addColumn<int>("resumes");
    // Inactive alone gives no pause: only Paused counts as one, and the Resumed after it counts as
    // one resume.
    QTest::newRow("paused and back") << QList<State>{State::Inactive, State::Paused, State::Resumed} << 1
                                     << 1;
    // A resume is still expected here, even though no pause came before it.
    QTest::newRow("inactive and back") << QList<State>{State::Inactive, State::Resumed} << 0 << 1;
    QTest::newRow("hidden and detached change nothing")
        << QList<State>{State::Hidden, State::Detached} << 0 << 0;
    // The second Paused repeats the current state, so only one paused signal is expected.
    QTest::newRow("a repeated state is one change") << QList<State>{State::Paused, State::Paused} << 1 << 0;
}

void TstAppLifecycle::reportsPausesAndResumes()
{
    QFETCH(QList<State>, states);
    QFETCH(int, pauses);
    QFETCH(int, resumes);
    AppLifecycle lifecycle;
    QSignalSpy paused(&lifecycle, &AppLifecycle::paused);
    QSignalSpy resumed(&lifecycle, &AppLifecycle::resumed);
    for (State state : states)
        lifecycle.feed(state);
    QCOMPARE(paused.size(), pauses);
    QCOMPARE(resumed.size(), resumes);
    // Every row lists at least one state, so last() always has an element.
    QCOMPARE(lifecycle.state(), states.last());
}

void TstAppLifecycle::desktopPausesOnlyWhenMinimised()
{
    QWindow window;
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    AppLifecycle lifecycle;
    lifecycle.watchWindow(&window);
    // The spies are made after watchWindow(), so anything emitted while attaching is not counted.
    QSignalSpy paused(&lifecycle, &AppLifecycle::paused);
    QSignalSpy resumed(&lifecycle, &AppLifecycle::resumed);

    QWindow other;
    other.show();
    other.requestActivate(); // focus elsewhere: no pause
    QVERIFY(QTest::qWaitForWindowActive(&other));
    window.setWindowState(Qt::WindowMaximized);
    QCOMPARE(paused.size(), 0);

    window.setWindowState(Qt::WindowMinimized);
    // QTRY_COMPARE keeps polling the event loop, because the minimise may be delivered after
    // setWindowState() returns.
    QTRY_COMPARE(paused.size(), 1);
    QCOMPARE(lifecycle.state(), State::Paused);
    window.setWindowState(Qt::WindowNoState);
    QTRY_COMPARE(resumed.size(), 1);
    QCOMPARE(lifecycle.state(), State::Resumed);
}

STATION_TEST_MAIN(TstAppLifecycle)
#include "tst_app_lifecycle.moc"
