#include "support/test_app.h"

#include "app/routes/app_pages.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

namespace {
AppContext *s_current = nullptr;
}

AppContext *TestApp::current()
{
    return s_current;
}

void TestApp::setCurrent(AppContext *context)
{
    s_current = context;
}

TestApp::TestApp()
    : crashReporter(&network), store(dir.path()),
      secureStore(u"station-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    AppPages::install(navigator);
    container.setWiring([this](QObject *object) { context.wire(object); });
    commonUtil.setNetwork(&network);
    commonUtil.setPhotoAlbum(&photoAlbum);
    photoAlbum.setFolder(dir.filePath(u"album"_s));
    shakeDetector.setUseSensor(false);
    socketIoService.setEnv(&env);
    userService = std::make_unique<UserService>(
        UserService::Storage{&store, &secureStore, &nativeBridge, &env, &crashReporter});
    userService->setPackageInfo({u"com.station.master"_s, u"1.2.3"_s, u"45"_s});
    session = std::make_unique<Session>(userService.get(), &socketIoService, &env, &navigator);
    QObject::connect(session.get(), &Session::toastRequested, &commonUtil,
                     [this](const QString &text) { commonUtil.showToast(text); });
    session->setImageCache(&imageCache);
    apiClient = std::make_unique<ApiClient>(ApiClient::Services{
        &network, &env, userService.get(), &reachability, &commonUtil, &pushClient, session.get()});
    jpushUtil = std::make_unique<JpushUtil>(&pushClient, apiClient.get(), &navigator, userService.get());
    urlUtil = std::make_unique<UrlUtil>(&navigator, &launcher);

    context.setEnv(&env);
    context.setNavigator(&navigator);
    context.setContainer(&container);
    context.setNetwork(&network);
    context.setApiClient(apiClient.get());
    context.setSession(session.get());
    context.setCrashReporter(&crashReporter);
    context.setKeyValueStore(&store);
    context.setSecureStore(&secureStore);
    context.setUserService(userService.get());
    context.setSocketIoService(&socketIoService);
    context.setNativeBridge(&nativeBridge);
    context.setPushClient(&pushClient);
    context.setJpushUtil(jpushUtil.get());
    context.setLauncher(&launcher);
    context.setUrlUtil(urlUtil.get());
    context.setStatusBar(&statusBar);
    context.setPhotoAlbum(&photoAlbum);
    context.setShakeDetector(&shakeDetector);
    context.setCommonUtil(&commonUtil);
    context.setReachability(&reachability);
    context.setTextSettings(&textSettings);
    context.setAppLifecycle(&appLifecycle);
    context.setOrientation(&orientation);
    s_current = &context;

    QObject::connect(&commonUtil, &CommonUtil::toastShown, &commonUtil,
                     [this](const QString &text) { toasts.append(text); });

    QEventLoop loop;
    bool ready = false;
    userService->init([&ready, &loop] {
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
    settle();
    if (s_current == &context)
        s_current = nullptr;
}

void TestApp::signIn(qint64 id, const QString &token)
{
    UserModel user;
    user.id = id;
    user.token = token;
    user.name = u"测试"_s;
    userService->setCurrentUser(user);
}

bool TestApp::settle(int timeoutMs)
{
    return QTest::qWaitFor([this] { return secureStore.isIdle(); }, timeoutMs);
}

bool TestApp::waitAnswered(const QString &path, int times, int timeoutMs)
{
    return QTest::qWaitFor([&] { return answered(path) >= times; }, timeoutMs);
}

bool TestApp::waitIdle(int timeoutMs)
{
    return QTest::qWaitFor([this] { return network.isIdle(); }, timeoutMs);
}

TestNetwork::TestNetwork(QObject *parent) : QNetworkAccessManager(parent)
{
    // Connected before any asker's own connection to a reply (made once the reply is returned).
    connect(this, &QNetworkAccessManager::finished, this,
            [this](QNetworkReply *reply) { m_finished.append(reply->url().path()); });
}

QNetworkReply *TestNetwork::createRequest(Operation operation, const QNetworkRequest &request,
                                          QIODevice *outgoingData)
{
    ++m_started;
    return QNetworkAccessManager::createRequest(operation, request, outgoingData);
}
