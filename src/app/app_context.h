#pragma once

#include <QObject>

class QQmlEngine;
class ApiClient;
class AudioSession;
class CommonUtil;
class Container;
class CrashReporter;
class Env;
class JpushUtil;
class KeyValueStore;
class Launcher;
class NativeBridge;
class Navigator;
class Orientation;
class PhotoAlbum;
class PushClient;
class QNetworkAccessManager;
class Reachability;
class SecureStore;
class Session;
class ShakeDetector;
class SocketIoService;
class StatusBar;
class TextSettings;
class AppLifecycle;
class TimeCenterService;
class UrlUtil;
class UserService;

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

#define STATION_CONTEXT_MEMBER(Type, name, setter)                                                           \
public:                                                                                                      \
    [[nodiscard]] Type *name() const                                                                         \
    {                                                                                                        \
        return m_##name;                                                                                     \
    }                                                                                                        \
    void setter(Type *value)                                                                                 \
    {                                                                                                        \
        m_##name = value;                                                                                    \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type *m_##name = nullptr;

    STATION_CONTEXT_MEMBER(Env, env, setEnv)
    STATION_CONTEXT_MEMBER(Navigator, navigator, setNavigator)
    STATION_CONTEXT_MEMBER(Container, container, setContainer)
    STATION_CONTEXT_MEMBER(QNetworkAccessManager, network, setNetwork)
    STATION_CONTEXT_MEMBER(ApiClient, apiClient, setApiClient)
    STATION_CONTEXT_MEMBER(Session, session, setSession)
    STATION_CONTEXT_MEMBER(CrashReporter, crashReporter, setCrashReporter)
    STATION_CONTEXT_MEMBER(Orientation, orientation, setOrientation)
    STATION_CONTEXT_MEMBER(KeyValueStore, keyValueStore, setKeyValueStore)
    STATION_CONTEXT_MEMBER(SecureStore, secureStore, setSecureStore)
    STATION_CONTEXT_MEMBER(UserService, userService, setUserService)
    STATION_CONTEXT_MEMBER(SocketIoService, socketIoService, setSocketIoService)
    STATION_CONTEXT_MEMBER(TimeCenterService, timeCenterService, setTimeCenterService)
    STATION_CONTEXT_MEMBER(NativeBridge, nativeBridge, setNativeBridge)
    STATION_CONTEXT_MEMBER(PushClient, pushClient, setPushClient)
    STATION_CONTEXT_MEMBER(JpushUtil, jpushUtil, setJpushUtil)
    STATION_CONTEXT_MEMBER(AudioSession, audioSession, setAudioSession)
    STATION_CONTEXT_MEMBER(Launcher, launcher, setLauncher)
    STATION_CONTEXT_MEMBER(UrlUtil, urlUtil, setUrlUtil)
    STATION_CONTEXT_MEMBER(StatusBar, statusBar, setStatusBar)
    STATION_CONTEXT_MEMBER(PhotoAlbum, photoAlbum, setPhotoAlbum)
    STATION_CONTEXT_MEMBER(ShakeDetector, shakeDetector, setShakeDetector)
    STATION_CONTEXT_MEMBER(CommonUtil, commonUtil, setCommonUtil)
    STATION_CONTEXT_MEMBER(Reachability, reachability, setReachability)
    STATION_CONTEXT_MEMBER(TextSettings, textSettings, setTextSettings)
    STATION_CONTEXT_MEMBER(AppLifecycle, appLifecycle, setAppLifecycle)

#undef STATION_CONTEXT_MEMBER

private:
    [[nodiscard]] QObject *memberOfType(const QMetaObject *type) const;
};
