/*
 * Builds an AppRoot whose files live in a temporary folder and whose requests go through a
 * counting TestNetwork, then blocks until the user service has started before pointing the API
 * host at the in-process fixture. A file-level pointer holds the context that QML hosts attach to,
 * and the destructor clears it only while it still points at this app. The wait helpers spin the
 * event loop with QTest::qWaitFor until secure storage or the network counts report that the work
 * is done.
 */
#include "support/test_app.h"

#include "app/modules/shared/update_check.h"
#include "app/navigation/page.h"

#include <QEventLoop>
#include <QTimer>
#include <QUuid>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {

AppContext *s_current = nullptr;

AppRoot::Options testOptions(const QTemporaryDir &dir, QNetworkAccessManager *network)
{
    AppRoot::Options options;
    options.network = network;
    // A fresh UUID for each app keeps each test's keyring entry apart from every other run's.
    options.secureStoreService = u"station-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    options.package = PackageInfo{u"com.station.master"_s, u"1.2.3"_s, u"45"_s};
    options.storeDirectory = dir.path();
    options.imageCacheDirectory = dir.filePath(u"images"_s);
    options.mapTileCacheDirectory = dir.filePath(u"map-tiles"_s);
    options.crashOutbox = dir.filePath(u"crash-reports"_s);
    options.reportMessages = false;
    return options;
}

} // namespace

AppContext *TestApp::current()
{
    return s_current;
}

void TestApp::setCurrent(AppContext *context)
{
    s_current = context;
}

// dir and testNetwork belong to the TestAppParts base, which is constructed before AppRoot, so
// they already exist when testOptions reads them.
TestApp::TestApp() : AppRoot(testOptions(dir, &testNetwork))
{
    // A test sends no crash report anywhere, and its maps have no position
    // unless it gives them one.
    crashReporter.init(QString());
    PositionSource::setDefault(nullptr);
    photoAlbum.setFolder(dir.filePath(u"album"_s));
    shakeDetector.setUseSensor(false);
    s_current = &context;

    QObject::connect(&commonUtil, &CommonUtil::toastShown, &commonUtil,
                     [this](const QString &text) { toasts.append(text); });

    // A local event loop waits at most 5 seconds for init's callback; ready is checked before
    // exec() in case the callback already ran inside init.
    QEventLoop loop;
    bool ready = false;
    userService.init([&ready, &loop] {
        ready = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    if (!ready)
        loop.exec();
    if (!ready)
        qWarning("TestApp: the session service did not start");
    // init() chose the build kind's host; requests go to the fixture.
    env.setApiHost(api.origin());
}

TestApp::~TestApp()
{
    // Lets pending secure-storage work finish while the services it uses still exist.
    settle();
    // A context that a test installed with setCurrent is left in place.
    if (s_current == &context)
        s_current = nullptr;
}

void TestApp::signIn(qint64 id, const QString &token)
{
    UserModel user;
    user.id = id;
    user.token = token;
    user.name = u"测试"_s;
    userService.setCurrentUser(user);
}

void TestApp::signInAtStandin(const QString &baseUrl)
{
    env.setApiHost(baseUrl);
    env.setVehicleEnabled(true);
    UpdateCheck::setServer(baseUrl + u"/update"_s);
    signIn(7, u"tok-7"_s);
    navigator.offAll(Page::MainTab, {}, false);
}

bool TestApp::settle(int timeoutMs)
{
    return QTest::qWaitFor([this] { return secureStore.isIdle(); }, timeoutMs);
}

bool TestApp::waitAnswered(const QString &path, int times, int timeoutMs)
{
    // qWaitFor polls synchronously, so the arguments captured by reference outlive it.
    return QTest::qWaitFor([&] { return answered(path) >= times; }, timeoutMs);
}

bool TestApp::waitIdle(int timeoutMs)
{
    // isIdle compares the started and finished counts, so it holds once every request sent so far
    // has finished.
    return QTest::qWaitFor([this] { return testNetwork.isIdle(); }, timeoutMs);
}
