#pragma once

#include "app/utils/service_accessor.h"

#include <QObject>

class QQmlEngine;

// Every service the composition root builds once and the pages share, once:
// X(Type, name, setter). The context's accessors and setters, the members
// wire() hands out and copyServicesFrom() are made from it, and AppRoot
// fills a context from it, so that no copy of the list can fall behind.
#define STATION_APP_SERVICES(X)                                                                              \
    X(Env, env, setEnv)                                                                                      \
    X(Navigator, navigator, setNavigator)                                                                    \
    X(Container, container, setContainer)                                                                    \
    X(QNetworkAccessManager, network, setNetwork)                                                            \
    X(MapTiles, mapTiles, setMapTiles)                                                                       \
    X(ApiClient, apiClient, setApiClient)                                                                    \
    X(Session, session, setSession)                                                                          \
    X(CrashReporter, crashReporter, setCrashReporter)                                                        \
    X(Orientation, orientation, setOrientation)                                                              \
    X(KeyValueStore, keyValueStore, setKeyValueStore)                                                        \
    X(SecureStore, secureStore, setSecureStore)                                                              \
    X(UserService, userService, setUserService)                                                              \
    X(SocketIoService, socketIoService, setSocketIoService)                                                  \
    X(TimeCenterService, timeCenterService, setTimeCenterService)                                            \
    X(NativeBridge, nativeBridge, setNativeBridge)                                                           \
    X(PushClient, pushClient, setPushClient)                                                                 \
    X(JpushUtil, jpushUtil, setJpushUtil)                                                                    \
    X(AudioSession, audioSession, setAudioSession)                                                           \
    X(Launcher, launcher, setLauncher)                                                                       \
    X(UrlUtil, urlUtil, setUrlUtil)                                                                          \
    X(StatusBar, statusBar, setStatusBar)                                                                    \
    X(PhotoAlbum, photoAlbum, setPhotoAlbum)                                                                 \
    X(ShakeDetector, shakeDetector, setShakeDetector)                                                        \
    X(CommonUtil, commonUtil, setCommonUtil)                                                                 \
    X(Reachability, reachability, setReachability)                                                           \
    X(TextSettings, textSettings, setTextSettings)                                                           \
    X(AppLifecycle, appLifecycle, setAppLifecycle)

#define STATION_DECLARE_SERVICE(Type, name, setter) class Type;
STATION_APP_SERVICES(STATION_DECLARE_SERVICE)
#undef STATION_DECLARE_SERVICE

// The objects the composition root builds once and every page shares. It
// creates nothing itself: the root (or a test) fills it, attaches it to the QML
// engine, whose singletons hand its members out, and asks it to wire the
// controllers a page binding makes. Classes never read it: each takes the
// services it uses as constructor arguments or properties.
class AppContext : public QObject
{
    Q_OBJECT

public:
    explicit AppContext(QObject *parent = nullptr);
    ~AppContext() override;

    // Makes `context` the one the QML singletons of `engine` read.
    static void attach(QQmlEngine &engine, AppContext *context);
    [[nodiscard]] static AppContext *of(const QQmlEngine *engine);

    // Sets every service property of `object` that is still unset (a
    // writable QObject pointer property whose type is a member here).
    void wire(QObject *object) const;

    // Takes every service of `other` (a view test's window then puts its own
    // navigator and container in their place).
    void copyServicesFrom(const AppContext &other);

    STATION_APP_SERVICES(STATION_SERVICE)

Q_SIGNALS:
    // A service was set.
    void servicesChanged();

private:
    [[nodiscard]] QObject *memberOfType(const QMetaObject *type) const;
};
