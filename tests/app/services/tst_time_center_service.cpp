#include "app/app_context.h"
#include "app/services/time_center_service.h"
#include "app/services/timer_util.h"
#include "app/services/user_service.h"
#include "platform/push/push_client.h"
#include "support/test_base.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A clock the test moves by hand and that counts how often it is read.
struct FakeClock
{
    qint64 now = 1'700'000'000'100;
    int reads = 0;
    TimeCenterService::Clock function()
    {
        return [this] {
            ++reads;
            return now;
        };
    }
};

// Lets the event loop run until a 1 ms witness timer has fired `ticks` times:
// long enough for the clock under test to have ticked too, had it been running.
bool letTicksPass(int ticks)
{
    int fired = 0;
    TimerUtil witness(1, [&](int) { ++fired; });
    witness.startTimer();
    return QTest::qWaitFor([&] { return fired > ticks; }, 5000);
}

} // namespace

class TstTimeCenterService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void startsAtTheDeviceTime();
    void followsTheClockAndNotifiesOnChangeOnly();
    void stopsWhilePausedAndRestartsOnResume();
    void resumeWithoutPauseKeepsOneTimer();
    void idleClockWakesOnTheSecondOnly();
    void unobservedClockSleeps();
    void timerUtilStartsOnce();
    void qmlBindsToTheSecondValue();

private:
    AppContext m_context;
    PushClient m_push;
    FakeClock m_clock;
    std::unique_ptr<TimeCenterService> m_service;
};

void TstTimeCenterService::init()
{
    m_context.setPushClient(&m_push);
    m_clock = {};
    m_service = std::make_unique<TimeCenterService>(&m_push);
}

void TstTimeCenterService::startsAtTheDeviceTime()
{
    TimeCenterService real(&m_push);
    QCOMPARE(real.currentTimeMs(), 0);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    bool done = false;
    real.init([&] { done = true; });
    // Tick 0 is delivered at once, not a millisecond later.
    QVERIFY(done);
    QVERIFY(real.currentTimeMs() >= before);
    QVERIFY(real.currentTimeMs() <= QDateTime::currentMSecsSinceEpoch());
    QCOMPARE(real.currentSecondMs(), real.currentTimeMs() / 1000 * 1000);
    QVERIFY(real.isRunning());
    QTRY_VERIFY(real.currentTimeMs() > before + 3);
}

void TstTimeCenterService::followsTheClockAndNotifiesOnChangeOnly()
{
    m_service->setClock(m_clock.function());
    m_service->init();
    QCOMPARE(m_service->currentTimeMs(), 1'700'000'000'100);
    QCOMPARE(m_service->currentSecondMs(), 1'700'000'000'000);

    QSignalSpy ms(m_service.get(), &TimeCenterService::currentTimeMsChanged);
    QSignalSpy seconds(m_service.get(), &TimeCenterService::currentSecondMsChanged);
    // Ticks within the same millisecond change nothing.
    const int reads = m_clock.reads;
    QTRY_VERIFY(m_clock.reads > reads + 5);
    QCOMPARE(ms.count(), 0);

    m_clock.now = 1'700'000'000'900;
    QTRY_COMPARE(m_service->currentTimeMs(), 1'700'000'000'900);
    QCOMPARE(seconds.count(), 0);
    m_clock.now = 1'700'000'001'000;
    QTRY_COMPARE(m_service->currentSecondMs(), 1'700'000'001'000);
    QCOMPARE(seconds.count(), 1);
    QCOMPARE(ms.count(), 2);

    // The device clock set back moves the value with it.
    m_clock.now = 1'600'000'000'500;
    QTRY_COMPARE(m_service->currentTimeMs(), 1'600'000'000'500);
    QCOMPARE(m_service->currentSecondMs(), 1'600'000'000'000);
}

void TstTimeCenterService::stopsWhilePausedAndRestartsOnResume()
{
    // Something shows milliseconds: the clock is read every millisecond.
    QSignalSpy observer(m_service.get(), &TimeCenterService::currentTimeMsChanged);
    m_service->setClock(m_clock.function());
    m_service->init();
    m_push.setBadge(5);

    m_service->didChangeAppLifecycleState(Qt::ApplicationSuspended);
    QVERIFY(!m_service->isRunning());
    const int reads = m_clock.reads;
    m_clock.now += 60'000;
    QVERIFY(letTicksPass(20));
    QCOMPARE(m_clock.reads, reads);
    QCOMPARE(m_service->currentTimeMs(), 1'700'000'000'100); // keeps its last value
    QCOMPARE(m_push.badge(), 5);

    // Inactive and hidden are not a return to the foreground.
    m_service->didChangeAppLifecycleState(Qt::ApplicationInactive);
    m_service->didChangeAppLifecycleState(Qt::ApplicationHidden);
    QVERIFY(!m_service->isRunning());

    const int badgeSets = m_push.badgeSetCount();
    m_service->didChangeAppLifecycleState(Qt::ApplicationActive);
    // The first value after resume is the current time, at once.
    QCOMPARE(m_service->currentTimeMs(), 1'700'000'060'100);
    QVERIFY(m_service->isRunning());
    QCOMPARE(m_push.badge(), 0);
    QCOMPARE(m_push.badgeSetCount(), badgeSets + 1);
    QTRY_VERIFY(m_clock.reads > reads + 5);

    // Every return to the foreground clears the badge, also when it is 0 already.
    m_service->didChangeAppLifecycleState(Qt::ApplicationSuspended);
    m_service->didChangeAppLifecycleState(Qt::ApplicationActive);
    QCOMPARE(m_push.badgeSetCount(), badgeSets + 2);
}

void TstTimeCenterService::resumeWithoutPauseKeepsOneTimer()
{
    QSignalSpy observer(m_service.get(), &TimeCenterService::currentTimeMsChanged);
    m_service->init();
    m_service->didChangeAppLifecycleState(Qt::ApplicationInactive);
    m_service->didChangeAppLifecycleState(Qt::ApplicationActive);
    m_service->didChangeAppLifecycleState(Qt::ApplicationActive);
    QTRY_COMPARE(m_service->findChildren<TimerUtil *>().size(), 1);
    QVERIFY(m_service->findChildren<TimerUtil *>().first()->isActive());
}

// Nobody shows milliseconds: the clock is read once a second, on the second.
void TstTimeCenterService::idleClockWakesOnTheSecondOnly()
{
    m_service->setClock(m_clock.function());
    m_service->init();
    const int reads = m_clock.reads;
    QVERIFY(letTicksPass(50));
    QVERIFY2(m_clock.reads <= reads + 2, qPrintable(QString::number(m_clock.reads - reads)));
    QVERIFY(m_service->findChildren<TimerUtil *>().isEmpty());

    // A listener to the millisecond value starts the fast timer, and its going stops it.
    {
        QSignalSpy observer(m_service.get(), &TimeCenterService::currentTimeMsChanged);
        QTRY_VERIFY(m_clock.reads > reads + 20);
    }
    QTRY_VERIFY(m_service->findChildren<TimerUtil *>().isEmpty());
    const int after = m_clock.reads;
    QVERIFY(letTicksPass(50));
    QVERIFY(m_clock.reads <= after + 2);

    // The second value moves within a few milliseconds of the real second.
    TimeCenterService real(&m_push);
    real.init();
    QSignalSpy seconds(&real, &TimeCenterService::currentSecondMsChanged);
    QVERIFY(seconds.wait(2000));
    const qint64 late = QDateTime::currentMSecsSinceEpoch() - real.currentSecondMs();
    QVERIFY2(late >= 0 && late < 200, qPrintable(QString::number(late)));
}

// Nobody listens to either value: no timer wakes the app, not even on the
// second, and a reader still gets the time of its reading.
void TstTimeCenterService::unobservedClockSleeps()
{
    m_service->setClock(m_clock.function());
    m_service->init();
    const int reads = m_clock.reads;
    QTest::qWait(1100); // a time under test: no tick comes in more than a second
    QCOMPARE(m_clock.reads, reads);
    m_clock.now = 1'700'000'005'300;
    QCOMPARE(m_service->currentTimeMs(), 1'700'000'005'300);
    QCOMPARE(m_service->currentSecondMs(), 1'700'000'005'000);

    // A listener to the second value gets every second, and its going puts the clock to sleep again.
    {
        QSignalSpy seconds(m_service.get(), &TimeCenterService::currentSecondMsChanged);
        m_clock.now = 1'700'000'006'000;
        QTRY_COMPARE(seconds.count(), 1);
        m_clock.now = 1'700'000'007'000;
        QTRY_COMPARE(seconds.count(), 2);
        QCOMPARE(m_service->currentSecondMs(), 1'700'000'007'000);
    }
    const int after = m_clock.reads;
    QTest::qWait(1100); // a time under test, as above
    QCOMPARE(m_clock.reads, after);

    // Paused, a reader gets the last value.
    m_service->didChangeAppLifecycleState(Qt::ApplicationSuspended);
    m_clock.now = 1'700'000'009'000;
    QCOMPARE(m_service->currentSecondMs(), 1'700'000'007'000);
}

void TstTimeCenterService::timerUtilStartsOnce()
{
    QList<int> ticks;
    TimerUtil timer(1, [&](int tick) { ticks.append(tick); });
    QVERIFY(!timer.isActive());
    timer.startTimer();
    timer.startTimer();
    QCOMPARE(ticks, QList<int>{0});
    QTRY_VERIFY(ticks.size() >= 3);
    QCOMPARE(ticks.mid(0, 3), (QList<int>{0, 1, 2}));
    QCOMPARE(ticks.count(0), 1);

    timer.cancel();
    QVERIFY(!timer.isActive());
    ticks.clear();
    QVERIFY(letTicksPass(5));
    QVERIFY(ticks.isEmpty());
    timer.startTimer();
    QCOMPARE(ticks, QList<int>{0});
    QTRY_VERIFY(ticks.size() >= 2);
}

void TstTimeCenterService::qmlBindsToTheSecondValue()
{
    m_service->setClock(m_clock.function());
    m_service->init();
    m_context.setTimeCenterService(m_service.get());
    UserService user(UserService::Storage{});
    user.setPackageInfo({u"com.station.master"_s, u"3.1.0"_s, u"9"_s});
    user.init();
    m_context.setUserService(&user);
    QQmlEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);
    AppContext::attach(engine, &m_context);
    QQmlComponent component(&engine);
    component.setData(
        "import QtQuick\nimport Station\nItem {\n"
        "    property int renders: 0\n"
        "    property string version: UserService.appVersion + '+' + UserService.buildNumber\n"
        "    property string text: { renders++; return String(TimeCenterService.currentSecondMs) }\n"
        "}\n",
        QUrl());
    std::unique_ptr<QObject> label(component.create());
    QVERIFY2(label, qPrintable(component.errorString()));
    QCOMPARE(label->property("text").toString(), u"1700000000000"_s);
    const int renders = label->property("renders").toInt();
    QCOMPARE(label->property("version").toString(), u"3.1.0+9"_s);

    // Many milliseconds within one second: the label is not evaluated again.
    for (int i = 1; i <= 5; ++i) {
        m_clock.now = 1'700'000'000'100 + i * 100;
        QTRY_COMPARE(m_service->currentTimeMs(), m_clock.now);
    }
    QCOMPARE(label->property("renders").toInt(), renders);
    m_clock.now = 1'700'000'001'000;
    QTRY_COMPARE(label->property("text").toString(), u"1700000001000"_s);
    label.reset();
    m_context.setUserService(nullptr);
}

STATION_TEST_MAIN(TstTimeCenterService)
#include "tst_time_center_service.moc"
