#pragma once

#include <QJSEngine>
#include <QObject>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class Env;
class Navigator;
class Container;
class QNetworkAccessManager;
class CrashReporter;
class Orientation;
class UserService;
class SocketIoService;
class TimeCenterService;
class KeyValueStore;
class SecureStore;
class NativeBridge;
class PushClient;
class AudioSession;
class Launcher;
class StatusBar;
class PhotoAlbum;
class ShakeDetector;
class CommonUtil;
class Reachability;
class TextSettings;
class AppLifecycle;

// The objects the composition root builds once and every page shares. main()
// (or a test) fills one context and makes it current; QML singletons hand out
// its members. Nothing here creates anything on its own.
class AppContext : public QObject
{
    Q_OBJECT

public:
    explicit AppContext(QObject *parent = nullptr);
    ~AppContext() override;

    static AppContext *create(QQmlEngine *, QJSEngine *);

    // The context QML singletons read from; set by main() or a test.
    [[nodiscard]] static AppContext *current();
    static void setCurrent(AppContext *context);

    // Hands a member to a QML singleton's create() without giving it to the engine.
    // A default-constructible type needs a foreign wrapper to be created this way
    // (see AppContextQml below); Qt 6.4 would build a copy of its own otherwise.
    template<typename T>
    static T *qmlInstance(T *(AppContext::*getter)() const)
    {
        AppContext *context = current();
        T *instance = context ? (context->*getter)() : nullptr;
        if (instance)
            QJSEngine::setObjectOwnership(instance, QJSEngine::CppOwnership);
        return instance;
    }

#define STATION_CONTEXT_MEMBER(Type, name, setter)                                                           \
public:                                                                                                      \
    [[nodiscard]] Type *name() const { return m_##name; }                                                    \
    void setter(Type *value) { m_##name = value; }                                                           \
                                                                                                             \
private:                                                                                                     \
    Type *m_##name = nullptr;

    STATION_CONTEXT_MEMBER(Env, env, setEnv)
    STATION_CONTEXT_MEMBER(Navigator, navigator, setNavigator)
    STATION_CONTEXT_MEMBER(Container, container, setContainer)
    STATION_CONTEXT_MEMBER(QNetworkAccessManager, network, setNetwork)
    STATION_CONTEXT_MEMBER(CrashReporter, crashReporter, setCrashReporter)
    STATION_CONTEXT_MEMBER(Orientation, orientation, setOrientation)
    STATION_CONTEXT_MEMBER(KeyValueStore, keyValueStore, setKeyValueStore)
    STATION_CONTEXT_MEMBER(SecureStore, secureStore, setSecureStore)
    STATION_CONTEXT_MEMBER(UserService, userService, setUserService)
    STATION_CONTEXT_MEMBER(SocketIoService, socketIoService, setSocketIoService)
    STATION_CONTEXT_MEMBER(TimeCenterService, timeCenterService, setTimeCenterService)
    STATION_CONTEXT_MEMBER(NativeBridge, nativeBridge, setNativeBridge)
    STATION_CONTEXT_MEMBER(PushClient, pushClient, setPushClient)
    STATION_CONTEXT_MEMBER(AudioSession, audioSession, setAudioSession)
    STATION_CONTEXT_MEMBER(Launcher, launcher, setLauncher)
    STATION_CONTEXT_MEMBER(StatusBar, statusBar, setStatusBar)
    STATION_CONTEXT_MEMBER(PhotoAlbum, photoAlbum, setPhotoAlbum)
    STATION_CONTEXT_MEMBER(ShakeDetector, shakeDetector, setShakeDetector)
    STATION_CONTEXT_MEMBER(CommonUtil, commonUtil, setCommonUtil)
    STATION_CONTEXT_MEMBER(Reachability, reachability, setReachability)
    STATION_CONTEXT_MEMBER(TextSettings, textSettings, setTextSettings)
    STATION_CONTEXT_MEMBER(AppLifecycle, appLifecycle, setAppLifecycle)

#undef STATION_CONTEXT_MEMBER
};

// QML's `AppContext` singleton. Qt 6.4 default-constructs a singleton type that has a
// default constructor and ignores its create(); a foreign wrapper's factory wins.
struct AppContextQml
{
    Q_GADGET
    QML_FOREIGN(AppContext)
    QML_NAMED_ELEMENT(AppContext)
    QML_SINGLETON

public:
    static AppContext *create(QQmlEngine *engine, QJSEngine *js) { return AppContext::create(engine, js); }
};
