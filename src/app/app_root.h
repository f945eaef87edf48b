#pragma once

#include "app/app_context.h"
#include "app/modules/shared/url_util.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/services/session.h"
#include "app/services/socket_io_service.h"
#include "app/services/time_center_service.h"
#include "app/services/user_service.h"
#include "app/startup.h"
#include "app/utils/api_client.h"
#include "app/utils/common_util.h"
#include "app/utils/jpush_util.h"
#include "env.h"
#include "platform/audio/audio_session.h"
#include "platform/crash/crash_reporter.h"
#include "platform/device/app_lifecycle.h"
#include "platform/device/orientation.h"
#include "platform/device/photo_album.h"
#include "platform/device/shake_detector.h"
#include "platform/device/shake_key.h"
#include "platform/device/status_bar.h"
#include "platform/device/text_settings.h"
#include "platform/image_cache/image_cache.h"
#include "platform/launcher/launcher.h"
#include "platform/map/map_tiles.h"
#include "platform/map/position_source.h"
#include "platform/native_bridge/native_bridge.h"
#include "platform/network/reachability.h"
#include "platform/push/push_client.h"
#include "platform/storage/key_value_store.h"
#include "platform/storage/secure_store.h"

#include <QNetworkAccessManager>
#include <QQmlApplicationEngine>
#include <QString>

#include <memory>
#include <optional>

class QQuickWindow;

// The app as main() runs it: every shared object, wired to the ones it
// uses, the QML engine that draws the shell, and the start-up sequence that
// opens it. main() builds one; the flow tests build one too, so that they run
// exactly what ships.
class AppRoot : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // The protected-storage service name; the package name when empty
        // (tests keep their keyring entries apart).
        QString secureStoreService;
        // The build's own package information unless set.
        std::optional<PackageInfo> package;
        // Where the key-value store keeps its files; the documents folder when empty.
        QString storeDirectory;
        // Where downloaded images are kept; the cache location when empty.
        QString imageCacheDirectory;
        // Where the maps' tiles are kept; the cache location when empty.
        QString mapTileCacheDirectory;
        // Development builds only: the API host used once the session service
        // has chosen the build kind's (a stand-in server on a free port).
        QString apiHost;
        // Where crash reports wait for the next start; "crash-reports" in the
        // app's private data folder when empty.
        QString crashOutbox;
        // Reports critical and fatal console messages and crashes of the
        // process, and sends what an earlier run left in the outbox.
        bool reportMessages = true;
        // The network every request of the services goes through; the root's
        // own when null (a test's counts the requests and their answers). It
        // outlives the root.
        QNetworkAccessManager *network = nullptr;
    };

    explicit AppRoot(QObject *parent = nullptr);
    explicit AppRoot(const Options &options, QObject *parent = nullptr);
    ~AppRoot() override;

    // Runs the start-up sequence; the shell opens at its end (shellLoaded).
    void start();

    // The shell's window once it is loaded.
    [[nodiscard]] QQuickWindow *window() const;
    // QML warnings and errors since the engine was built.
    [[nodiscard]] QStringList qmlProblems() const { return m_qmlProblems; }

Q_SIGNALS:
    void shellLoaded(bool loaded);

private:
    // First, so that it runs beside the building of everything else.
    StartUpPreload m_preload;
    // Made only when the options bring no network.
    std::unique_ptr<QNetworkAccessManager> m_ownNetwork;

public:
    QNetworkAccessManager &network;
    // The maps' base layer, from the build kind's tile server.
    MapTiles mapTiles;
    Reachability reachability;
    Launcher launcher;
    PhotoAlbum photoAlbum;
    // Where the maps place the phone: the platform's location service, or on
    // a desktop the track or point the environment names to a development build.
    PositionSource position;
    CommonUtil commonUtil;
    CrashReporter crashReporter;
    Env env;
    Navigator navigator;
    Container container;
    Orientation orientation;
    StatusBar statusBar;
    ShakeDetector shakeDetector;
    // A development build's stand-in for a shake on a desktop, which has no accelerometer.
    ShakeKey shakeKey{&shakeDetector};
    PushClient pushClient;
    AudioSession audioSession;
    SocketIoService socketIoService;
    KeyValueStore keyValueStore;
    SecureStore secureStore;
    NativeBridge nativeBridge;
    TextSettings textSettings;
    AppLifecycle appLifecycle;
    UserService userService;
    TimeCenterService timeCenterService;
    Session session;
    ApiClient apiClient;
    JpushUtil jpushUtil;
    UrlUtil urlUtil;
    AppContext context;
    // Before the engine, which fetches its network images through it.
    ImageCache imageCache;
    // Built as the shell loads.
    std::unique_ptr<QQmlApplicationEngine> engine;
    StartUp startUp;

private:
    void loadShell();

    Options m_options;
    QStringList m_qmlProblems;
};
