/*
 * Checks the start-up sequence: how a package name picks the build kind and API host, the order in
 * which StartUp logs its steps before calling the shell callback, and how services are awaited and
 * registered in the Container before the clock runs. Each test wires a stack AppContext to local
 * Env, Orientation, AudioSession and service objects before constructing StartUp. run completes
 * asynchronously, so results are read only after QTRY_VERIFY sees the shell callback fire, and the
 * step log is then checked by position. A last test scans the route table for shared names and
 * pages that do not resolve.
 */
#include "app/app_context.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/routes/app_pages.h"
#include "app/services/time_center_service.h"
#include "app/services/user_service.h"
#include "app/startup.h"
#include "env.h"
#include "platform/audio/audio_session.h"
#include "platform/crash/crash_reporter.h"
#include "platform/device/orientation.h"
#include "platform/native_bridge/native_bridge.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/secure_store.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstStartUp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildKind_data();
    void buildKind();
    void apiHostPerKind();
    void runsStepsInOrder();
    void servicesAreAwaitedAndRegisteredInOrder();
    void routeNamesAreUnique();
};

// Only a name whose last dot-separated part is exactly lower-case "dev" counts as development;
// "x.dev.y", "x.y.devel", "x.ydev", "x.y.Dev" and the empty name all must not.
void TstStartUp::buildKind_data()
{
    QTest::addColumn<QString>("packageName");
    QTest::addColumn<bool>("development");
    QTest::newRow("ends with .dev") << u"x.y.dev"_s << true;
    QTest::newRow(".dev in the middle") << u"x.dev.y"_s << false;
    QTest::newRow(".devel") << u"x.y.devel"_s << false;
    QTest::newRow("dev without dot") << u"x.ydev"_s << false;
    QTest::newRow("capital Dev") << u"x.y.Dev"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TstStartUp::buildKind()
{
    QFETCH(QString, packageName);
    QFETCH(bool, development);
    // Compared as a bool, so a false row passes for any kind other than Development.
    QCOMPARE(buildKindFor(packageName) == BuildKind::Development, development);
}

void TstStartUp::apiHostPerKind()
{
    const QString dev = apiHostFor(BuildKind::Development);
    const QString prod = apiHostFor(BuildKind::Production);
    QVERIFY(dev.startsWith(u"http://127.0.0.1"_s));
    QVERIFY(prod.startsWith(u"https://"_s));
    // Neither host ends in '/', so a path such as "/login" appended to either gives a single
    // slash.
    QVERIFY(!dev.endsWith(u'/') && !prod.endsWith(u'/'));
    Env env;
    QCOMPARE(env.apiHost(), prod); // production until the session decides the kind
    QVERIFY(!env.isVehicleEnabled());
}

void TstStartUp::runsStepsInOrder()
{
    AppContext context;
    Env env;
    // A host unlike either build kind's, so the check after the shell starts can tell that
    // start-up replaced it.
    env.setApiHost(u"http://elsewhere"_s);
    Orientation orientation;
    AudioSession audio;
    context.setEnv(&env);
    context.setOrientation(&orientation);
    context.setAudioSession(&audio);

    StartUp startUp(context);
    QString hostWhenShellStarts;
    bool shellStarted = false;
    startUp.run([&] {
        shellStarted = true;
        hostWhenShellStarts = env.apiHost();
    });
    // run returns before the steps finish; QTRY_VERIFY spins the event loop until the callback
    // sets the flag or the default timeout passes.
    QTRY_VERIFY(shellStarted);
    const QStringList log = startUp.log();
    QCOMPARE(log.first(), u"setEnv"_s);
    QCOMPARE(log.last(), u"shell"_s);
    // True only when both steps are logged and a comes first; indexOf finds the first entry, so a
    // step logged twice is judged by its first position.
    auto before = [&](const QString &a, const QString &b) {
        return log.contains(a) && log.contains(b) && log.indexOf(a) < log.indexOf(b);
    };
    QVERIFY(before(u"initServices"_s, u"servicesStarted"_s));
    QVERIFY(before(u"servicesStarted"_s, u"orientations"_s));
    QVERIFY(before(u"orientations"_s, u"refreshTexts"_s));
    QVERIFY(before(u"refreshTexts"_s, u"crashReporting"_s));
    QVERIFY(before(u"crashReporting"_s, u"shell"_s));
    QCOMPARE(orientation.allowed(), Orientation::PortraitUp | Orientation::LandscapeRight);
    QVERIFY(!orientation.isLandscape());
    // The build kind's host replaced the one set before, ahead of the shell.
    QCOMPARE(hostWhenShellStarts, apiHostFor(BuildKind::Production));
    // The sound player's session: play and record, on the speaker, mixed with other apps, and a
    // 16-bit mono 16 kHz stream.
    QVERIFY(audio.isOpen());
    QCOMPARE(audio.category(), AudioSession::Category::PlayAndRecord);
    QCOMPARE(audio.options(), AudioSession::DefaultToSpeaker | AudioSession::MixWithOthers);
    const AudioSession::StreamFormat pcm16Mono16k{16000, 1, 16};
    QCOMPARE(audio.stream(), pcm16Mono16k);
    // It stays as it is for the life of the process: a second start-up leaves it.
    audio.open(AudioSession::Category::Playback, {});
    // Cleared so the next QTRY_VERIFY waits for the second run's callback rather than passing on
    // the first one's.
    shellStarted = false;
    startUp.run([&] { shellStarted = true; });
    QTRY_VERIFY(shellStarted);
    // The Playback category set by hand survives, so the second run did not reopen the audio
    // session.
    QCOMPARE(audio.category(), AudioSession::Category::Playback);
}

void TstStartUp::servicesAreAwaitedAndRegisteredInOrder()
{
    QTemporaryDir dir;
    AppContext context;
    Env env;
    Container container;
    KeyValueStore store(dir.path());
    // A fresh random suffix gives each run its own secure store name, so entries left by an
    // earlier run cannot be read back here.
    SecureStore secure(u"station-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces));
    NativeBridge bridge;
    CrashReporter crash(nullptr);
    context.setEnv(&env);
    context.setContainer(&container);
    context.setKeyValueStore(&store);
    context.setSecureStore(&secure);
    context.setNativeBridge(&bridge);
    context.setCrashReporter(&crash);
    UserService user({&store, &secure, &bridge, &env, &crash});
    // The package name ends in ".dev", so start-up must pick the development host, checked once
    // the shell starts.
    user.setPackageInfo({u"com.station.master.dev"_s, u"1.0.0"_s, u"1"_s});
    TimeCenterService clock;
    context.setUserService(&user);
    context.setTimeCenterService(&clock);

    // A user signed in at the last run.
    store.open(u"user_data"_s);
    store.setValue(u"user_data"_s, u"USER_MODEL_KEY"_s, QJsonObject{{u"id"_s, 42}, {u"shopName"_s, u"A"_s}});
    // The token lives apart from the user model, in the secure store, with a uid matching the
    // model's id 42.
    secure.write(u"USER_TOKEN_KEY"_s, uR"({"uid":"42","token":"tok-startup"})"_s);

    StartUp startUp(context);
    bool userReadyBeforeClock = false;
    // runningChanged fires when the clock starts; the flag is set only if the user service is by
    // then ready and registered, proving it was awaited first.
    connect(&clock, &TimeCenterService::runningChanged, this,
            [&] { userReadyBeforeClock = user.isReady() && container.isRegistered(u"UserService"_s); });
    QString hostWhenShellStarts;
    bool shellStarted = false;
    startUp.run([&] {
        shellStarted = true;
        hostWhenShellStarts = env.apiHost();
    });
    QTRY_VERIFY(shellStarted);
    const QStringList log = startUp.log();
    // Services start one after another: user, then socket, then clock, all before servicesStarted
    // is logged.
    QVERIFY(log.indexOf(u"userService"_s) < log.indexOf(u"socketIoService"_s));
    QVERIFY(log.indexOf(u"socketIoService"_s) < log.indexOf(u"timeCenterService"_s));
    QVERIFY(log.indexOf(u"timeCenterService"_s) < log.indexOf(u"servicesStarted"_s));
    QVERIFY(userReadyBeforeClock);
    QCOMPARE(container.find<UserService>(), &user);
    QCOMPARE(container.find<TimeCenterService>(), &clock);
    QVERIFY(clock.isRunning());
    QCOMPARE(hostWhenShellStarts, apiHostFor(BuildKind::Development));
    // The token comes from protected storage while the shell is built.
    QTRY_VERIFY(!user.isRestoringSession());
    QVERIFY(user.isSignedIn());
    // Restoring the session tags crash reports with the stored user's id and shop name.
    QCOMPARE(crash.tags().value(u"user_id"_s), u"42"_s);
    QCOMPARE(crash.tags().value(u"user_shop"_s), u"A"_s);

    // The token written above is removed, and the test waits for the secure store to go idle
    // before the locals are destroyed.
    secure.remove(u"USER_TOKEN_KEY"_s);
    QTRY_VERIFY(secure.isIdle());
}

void TstStartUp::routeNamesAreUnique()
{
    // Only "/order-list-page" is shared (the order list and the order detail).
    QHash<QString, int> seen;
    for (const AppPages::Route &route : AppPages::routes()) {
        // Counts each name; any name seen more than once other than the shared order-list one
        // fails below.
        ++seen[route.name];
        // Every route's page must resolve to a valid URL; the view name is printed on failure.
        QVERIFY2(AppPages::resolve(route.page).url.isValid(), qPrintable(route.view));
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() == 1 || it.key() == u"/order-list-page"_s, qPrintable(it.key()));
}

STATION_TEST_MAIN(TstStartUp)
#include "tst_startup.moc"
