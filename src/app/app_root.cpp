#include "app/app_root.h"

#include "app/routes/app_pages.h"
#include "app/utils/ui_util.h"
#include "build_config.h"
#include "platform/device/safe_area.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickWindow>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

QString packageName(const AppRoot::Options &options)
{
    return options.package ? options.package->packageName : QString::fromUtf8(BuildConfig::packageName);
}

// A development build, which alone takes tiles, a position and a shake from the desktop.
bool isDevelopment(const AppRoot::Options &options)
{
    return buildKindFor(packageName(options)) == BuildKind::Development;
}

bool isOnThisMachine(const QUrl &url)
{
    const QString host = url.host();
    return host == u"localhost"_s || host == u"::1"_s || host.startsWith(u"127."_s);
}

} // namespace

AppRoot::AppRoot(QObject *parent) : AppRoot(Options(), parent) {}

AppRoot::AppRoot(const Options &options, QObject *parent)
    : QObject(parent), m_ownNetwork(options.network ? nullptr : std::make_unique<QNetworkAccessManager>()),
      network(options.network ? *options.network : *m_ownNetwork),
      mapTiles(&network, MapTileSource::fromBuildSettings(isDevelopment(options)),
               options.mapTileCacheDirectory),
      position(PositionSource::fromEnvironment(isDevelopment(options))), crashReporter(&network),
      keyValueStore(options.storeDirectory),
      secureStore(options.secureStoreService.isEmpty() ? packageName(options) : options.secureStoreService),
      userService({&keyValueStore, &secureStore, &nativeBridge, &env, &crashReporter}),
      timeCenterService(&pushClient), session(&userService, &socketIoService, &env, &navigator),
      apiClient({&network, &env, &userService, &reachability, &commonUtil, &pushClient, &session}),
      jpushUtil(&pushClient, &apiClient, &navigator, &userService), urlUtil(&navigator, &launcher),
      imageCache(options.imageCacheDirectory), startUp(context), m_options(options)
{
    // Reporting starts first, so that a failed start-up is reported.
    const BuildKind kind = buildKindFor(packageName(options));
    crashReporter.init(sentryDsnFor(kind));
    crashReporter.setRelease(QString::fromUtf8(BuildConfig::appVersion));
    crashReporter.setEnvironment(kind == BuildKind::Development ? u"development"_s : u"production"_s);
    // What the last run could not send waits here, in the app's own folder.
    crashReporter.setOutbox(options.crashOutbox.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
                                      u"/crash-reports"_s
                                : options.crashOutbox);
    if (options.reportMessages) {
        crashReporter.installMessageHandler();
        crashReporter.installCrashHandlers();
        // Once start-up has chosen the build kind's DSN and API host.
        connect(&startUp, &StartUp::finished, this, [this] { crashReporter.sendPending(); });
    }
    if (kind == BuildKind::Development) {
        // A development build talking to a stand-in on this machine reports to
        // that stand-in, whatever its port.
        connect(&env, &Env::apiHostChanged, this, [this] {
            const QUrl host(env.apiHost());
            crashReporter.setOrigin(isOnThisMachine(host) ? host : QUrl());
        });
    }

    session.setImageCache(&imageCache);
    session.setMapTiles(&mapTiles);
    // A production build keeps no picture that crossed the network in the clear.
    imageCache.setKeepsPlainHttp(kind == BuildKind::Development);
    if (options.package)
        userService.setPackageInfo(*options.package);
    connect(&session, &Session::toastRequested, &commonUtil,
            [this](const QString &text) { commonUtil.showToast(text); });
    commonUtil.setNetwork(&network);
    commonUtil.setPhotoAlbum(&photoAlbum);
    socketIoService.setEnv(&env);
    socketIoService.setUserService(&userService);
    AppPages::install(navigator);
    container.setWiring([this](QObject *object) { context.wire(object); });
    PositionSource::setDefault(&position);
    navigator.setRefusalReporter([this](const QString &message) { crashReporter.captureMessage(message); });

    // Every service of the context's list is the member of that name here.
#define STATION_FILL_CONTEXT(Type, name, setter) context.setter(&name);
    STATION_APP_SERVICES(STATION_FILL_CONTEXT)
#undef STATION_FILL_CONTEXT

    // A stand-in's host replaces the build kind's once the session service has chosen it.
    if (!options.apiHost.isEmpty() && kind == BuildKind::Development) {
        connect(&userService, &UserService::ready, this, [this] { env.setApiHost(m_options.apiHost); });
    }
}

// The engine, declared after the services, goes first and takes the shell's views with it.
AppRoot::~AppRoot() = default;

void AppRoot::start()
{
    startUp.run([this] { loadShell(); });
}

void AppRoot::loadShell()
{
#ifndef Q_OS_IOS
    // A desktop can stand in for a notched phone (STATION_SAFE_AREA="top,right,bottom,left").
    SafeArea::instance()->simulateFromEnvironment(&orientation);
#endif
    // Built only now: an AppRoot that never shows its shell (a test's) costs no engine.
    engine = std::make_unique<QQmlApplicationEngine>();
    engine->setNetworkAccessManagerFactory(imageCache.networkAccessManagerFactory());
    engine->addImportPath(u"qrc:/qt/qml"_s);
    AppContext::attach(*engine, &context);
    connect(engine.get(), &QQmlEngine::warnings, this, [this](const QList<QQmlError> &warnings) {
        for (const QQmlError &warning : warnings) {
            m_qmlProblems.append(warning.toString());
            crashReporter.captureMessage(warning.toString());
        }
    });
    engine->load(QUrl(u"qrc:/qt/qml/Station/Main.qml"_s));
    if (engine->rootObjects().isEmpty()) {
        m_qmlProblems.append(u"the shell did not load"_s);
        Q_EMIT shellLoaded(false);
        return;
    }
    appLifecycle.watchWindow(window());
#ifdef Q_OS_IOS
    SafeArea::instance()->followWindow(window());
#else
    // Ctrl+Shift+D shakes the phone of a development build.
    if (isDevelopment(m_options))
        shakeKey.watch(window());
#endif
    UIUtil::setAppWindow(window());
    AppPages::openInitialRoute(navigator, container);
    Q_EMIT shellLoaded(true);
}

QQuickWindow *AppRoot::window() const
{
    const QList<QObject *> roots = engine ? engine->rootObjects() : QList<QObject *>();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.constFirst());
}
