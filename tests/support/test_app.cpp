#include "support/test_app.h"

#include "app/routes/app_pages.h"

#include <QEventLoop>
#include <QTimer>
#include <QUuid>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;

TestApp::TestApp()
    : store(dir.path()), secureStore(u"station-test-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    context.setEnv(&env);
    navigator.setResolver(AppPages::resolver());
    context.setNavigator(&navigator);
    context.setContainer(&container);
    context.setNetwork(&network);
    context.setReachability(&reachability);
    context.setCommonUtil(&commonUtil);
    context.setLauncher(&launcher);
    context.setPhotoAlbum(&photoAlbum);
    photoAlbum.setFolder(dir.filePath(u"album"_s));
    context.setKeyValueStore(&store);
    context.setSecureStore(&secureStore);
    context.setNativeBridge(&nativeBridge);
    context.setPushClient(&pushClient);
    socketIoService.setEnv(&env);
    context.setSocketIoService(&socketIoService);
    userService = std::make_unique<UserService>(context);
    userService->setPackageInfo({u"com.station.master"_s, u"1.2.3"_s, u"45"_s});
    context.setUserService(userService.get());
    AppContext::setCurrent(&context);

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
    if (AppContext::current() == &context)
        AppContext::setCurrent(nullptr);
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
