#pragma once

#include "app/app_context.h"
#include "app/modules/shared/url_util.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/services/session.h"
#include "app/services/socket_io_service.h"
#include "app/services/user_service.h"
#include "app/utils/api_client.h"
#include "app/utils/common_util.h"
#include "app/utils/jpush_util.h"
#include "env.h"
#include "platform/crash/crash_reporter.h"
#include "platform/device/app_lifecycle.h"
#include "platform/device/orientation.h"
#include "platform/device/photo_album.h"
#include "platform/device/shake_detector.h"
#include "platform/device/status_bar.h"
#include "platform/device/text_settings.h"
#include "platform/image_cache/image_cache.h"
#include "platform/launcher/launcher.h"
#include "platform/native_bridge/native_bridge.h"
#include "platform/network/reachability.h"
#include "platform/push/push_client.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/secure_store.h"
#include "support/api_fixture.h"

#include <QNetworkAccessManager>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The app's network manager, keeping count of the requests it was asked for and of the replies that
// have finished (each heard in the same emission as whoever asked for it, so that once it is counted
// the asker has handled it).
class TestNetwork : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit TestNetwork(QObject *parent = nullptr);

    [[nodiscard]] int started() const { return m_started; }
    // The path of every reply that finished, in order.
    [[nodiscard]] const QStringList &finishedPaths() const { return m_finished; }
    [[nodiscard]] bool isIdle() const { return m_started == m_finished.size(); }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    int m_started = 0;
    QStringList m_finished;
};

// The objects main() builds, pointed at an in-process API fixture, for tests
// of controllers and helpers that send requests, show toasts or navigate.
// Its context is the one QML hosts made while it lives attach to their engines
// (TestApp::current()), and wire() hands its services to a controller:
//
//     TestApp app;
//     app.signIn(7, u"tok"_s);
//     app.api.ok(u"/shop/info"_s, {{u"shopName"_s, u"A"_s}});
//     SomeController controller;
//     app.wire(controller);
//     ...
//     QCOMPARE(app.toasts, QStringList{u"服务器错误"_s});
//     QCOMPARE(app.navigator.pages(), stackOf({Page::Login}));  (support/stack_pages.h)
class TestApp
{
public:
    TestApp();
    ~TestApp();
    TestApp(const TestApp &) = delete;
    TestApp &operator=(const TestApp &) = delete;

    // The context QML hosts attach: the TestApp that lives now, or one a
    // test of a few services set itself; null when there is none.
    [[nodiscard]] static AppContext *current();
    static void setCurrent(AppContext *context);

    // Sets every service property of `object` that is still unset.
    void wire(QObject &object) { context.wire(&object); }

    // Signs a user in through UserService (as the login page does).
    void signIn(qint64 id, const QString &token);
    // Waits until protected storage has done what it was asked.
    bool settle(int timeoutMs = 5000);
    // Waits until the app has had `times` answers from `path` in all: the replies have finished and
    // whoever asked has handled them (api.waitFor() only says that the request reached the fixture).
    bool waitAnswered(const QString &path, int times = 1, int timeoutMs = 5000);
    // How many answers from `path` the app has had.
    [[nodiscard]] int answered(const QString &path) const { return int(network.finishedPaths().count(path)); }
    // Waits until every request the app sent so far has been answered and handled.
    bool waitIdle(int timeoutMs = 5000);

    ApiFixture api;
    AppContext context;
    Env env;
    Navigator navigator;
    Container container;
    TestNetwork network;
    Reachability reachability;
    CommonUtil commonUtil;
    Launcher launcher;
    PhotoAlbum photoAlbum;
    StatusBar statusBar;
    ShakeDetector shakeDetector;
    TextSettings textSettings;
    AppLifecycle appLifecycle;
    Orientation orientation;
    CrashReporter crashReporter;
    QTemporaryDir dir;
    // Emptied by the session's end, as the app's is.
    ImageCache imageCache{dir.filePath(QStringLiteral("images"))};
    KeyValueStore store;
    SecureStore secureStore;
    NativeBridge nativeBridge;
    PushClient pushClient;
    SocketIoService socketIoService;
    std::unique_ptr<UserService> userService;
    std::unique_ptr<Session> session;
    std::unique_ptr<ApiClient> apiClient;
    std::unique_ptr<JpushUtil> jpushUtil;
    std::unique_ptr<UrlUtil> urlUtil;

    // Every toast shown, in order.
    QStringList toasts;
};
