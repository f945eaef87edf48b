// The composition root: builds the shared objects, runs the start-up sequence
// and opens the window.
#include "app/qml_module.h"
#include "app/app_context.h"
#include "app/routes/app_pages.h"
#include "app/routes/container.h"
#include "app/routes/navigator.h"
#include "app/services/socket_io_service.h"
#include "app/services/time_center_service.h"
#include "app/services/user_service.h"
#include "app/startup.h"
#include "app/utils/common_util.h"
#include "build_config.h"
#include "env.h"
#include "platform/audio/audio_session.h"
#include "platform/crash/crash_reporter.h"
#include "platform/device/app_lifecycle.h"
#include "platform/device/orientation.h"
#include "platform/device/photo_album.h"
#include "platform/device/shake_detector.h"
#include "platform/device/status_bar.h"
#include "platform/device/text_settings.h"
#include "platform/launcher/launcher.h"
#include "platform/native_bridge/native_bridge.h"
#include "platform/network/reachability.h"
#include "platform/push/push_client.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/secure_store.h"

#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();
    QGuiApplication::setApplicationName(u"station_master"_s);
    QGuiApplication::setApplicationVersion(QString::fromUtf8(BuildConfig::appVersion));
    QGuiApplication::setApplicationDisplayName(u"岚犇站长"_s);
    QQuickStyle::setStyle(u"Basic"_s);

    const bool selfTest = app.arguments().contains(u"--self-test"_s);

    AppContext context;
    AppContext::setCurrent(&context);

    QNetworkAccessManager network;
    context.setNetwork(&network);
    Reachability reachability;
    context.setReachability(&reachability);
    CommonUtil commonUtil;
    context.setCommonUtil(&commonUtil);
    Launcher launcher;
    context.setLauncher(&launcher);
    PhotoAlbum photoAlbum;
    context.setPhotoAlbum(&photoAlbum);

    CrashReporter crashReporter(&network);
    const BuildKind kind = buildKindFor(QString::fromUtf8(BuildConfig::packageName));
    crashReporter.init(sentryDsnFor(kind));
    crashReporter.setRelease(QString::fromUtf8(BuildConfig::appVersion));
    crashReporter.setEnvironment(kind == BuildKind::Development ? u"development"_s : u"production"_s);
    crashReporter.installMessageHandler();
    context.setCrashReporter(&crashReporter);

    Env env;
    context.setEnv(&env);
    Navigator navigator;
    navigator.setResolver(AppPages::resolver());
    context.setNavigator(&navigator);
    Container container;
    context.setContainer(&container);
    Orientation orientation;
    context.setOrientation(&orientation);
    StatusBar statusBar;
    context.setStatusBar(&statusBar);
    ShakeDetector shakeDetector;
    context.setShakeDetector(&shakeDetector);
    PushClient pushClient;
    context.setPushClient(&pushClient);
    AudioSession audioSession;
    context.setAudioSession(&audioSession);
    SocketIoService socketIoService;
    socketIoService.setEnv(&env);
    context.setSocketIoService(&socketIoService);
    KeyValueStore keyValueStore;
    context.setKeyValueStore(&keyValueStore);
    SecureStore secureStore(QString::fromUtf8(BuildConfig::packageName));
    context.setSecureStore(&secureStore);
    NativeBridge nativeBridge;
    context.setNativeBridge(&nativeBridge);
    UserService userService(context);
    context.setUserService(&userService);
    TimeCenterService timeCenterService(context);
    context.setTimeCenterService(&timeCenterService);
    TextSettings textSettings;
    context.setTextSettings(&textSettings);
    AppLifecycle appLifecycle;
    context.setAppLifecycle(&appLifecycle);

    QQmlApplicationEngine engine;
    engine.addImportPath(u"qrc:/qt/qml"_s);

    int qmlProblems = 0;
    QObject::connect(&engine, &QQmlEngine::warnings, &app, [&](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings) {
            ++qmlProblems;
            crashReporter.captureMessage(warning.toString());
        }
    });

    StartUp startUp(context);
    startUp.run([&] {
        engine.load(QUrl(u"qrc:/qt/qml/Station/Main.qml"_s));
        if (engine.rootObjects().isEmpty()) {
            ++qmlProblems;
            if (!selfTest)
                QCoreApplication::exit(1);
            return;
        }
        appLifecycle.watchWindow(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
        AppPages::openInitialRoute(navigator, container);
    });

    if (selfTest) {
        // Let the first page settle, then fail on anything QML complained about.
        QTimer::singleShot(1500, &app, [&] {
            std::fprintf(stderr, "self-test: %d QML problem(s)\n", qmlProblems);
            QCoreApplication::exit(qmlProblems == 0 && !engine.rootObjects().isEmpty() ? 0 : 1);
        });
    }
    return app.exec();
}
