// The app's launch and memory, each launch a process of its own started the
// way a phone starts the app: this program runs itself again as the app
// (main()'s set-up, the composition root, the start-up sequence and Main.qml)
// or as a bare Qt Quick window, and the child reports on the machine's
// monotonic clock when each step was reached.
//
// Figures, medians of several launches in this run:
// - first_frame_ratio: launch to the login page's first frame / launch to a
//   bare window's first frame (goal at most 1.3);
// - stored_session_ms: with a signed-in session stored, launch to the first
//   frame that shows the dashboard's live counters from the stand-in on
//   loopback, with where the time goes (figure only);
// - dashboard_rss_ratio: resident memory 3 s into the dashboard / a bare
//   window's 3 s after its first frame (goal at most 1.5).
#include "app/app_root.h"
#include "app/modules/shared/update_check.h"
#include "app/modules/statistics/controllers/statistics_controller.h"
#include "app/qml_module.h"
#include "build_config.h"
#include "common/figures.h"
#include "support/standin_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QNetworkReply>
#include <QProcess>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {

constexpr int launches = 5;
constexpr int settleMs = 3000;

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// ---- the child ----

void mark(const char *step)
{
    std::printf("mark %s %.6f\n", step, Bench::monotonicSeconds());
    std::fflush(stdout);
}

void reportMemoryAndQuit(bool memory)
{
    if (memory) {
        spin(settleMs);
        std::printf("rss %lld\n", static_cast<long long>(Bench::residentKiB()));
    }
    std::fflush(stdout);
    QCoreApplication::exit(0);
}

int bareChild(int argc, char *argv[], bool memory)
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.loadData("import QtQuick\nWindow { width: 390; height: 844; visible: true; color: \"white\" }");
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().value(0));
    if (!window)
        return 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [memory] {
            mark("frame");
            QTimer::singleShot(0, [memory] { reportMemoryAndQuit(memory); });
        },
        Qt::SingleShotConnection);
    return app.exec();
}

// The app as main() builds it; `api` is the stand-in's address, empty for
// the login page (no session is stored then, so nothing is asked of it).
int appChild(int argc, char *argv[], const QString &store, const QString &service, const QString &api,
             bool memory)
{
    mark("main");
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();
    QGuiApplication::setApplicationName(u"station_master"_s);
    QGuiApplication::setApplicationVersion(QString::fromUtf8(BuildConfig::appVersion));
    QQuickStyle::setStyle(u"Basic"_s);
    QLoggingCategory::setFilterRules(u"station.*=false"_s);
    AppRoot::Options options;
    options.storeDirectory = store;
    options.imageCacheDirectory = QDir(store).filePath(u"images"_s);
    options.secureStoreService = service;
    options.apiHost = api;
    options.reportMessages = false;
    // A build newer than the stand-in's offer, so that no update dialog covers the pages.
    options.package = PackageInfo{QString::fromUtf8(BuildConfig::packageName), u"1.2.3"_s, u"45"_s};
    if (!api.isEmpty())
        UpdateCheck::setServer(api + u"/update"_s);
    AppRoot root(options);
    mark("built");
    QObject::connect(&root.userService, &UserService::sessionRestored, &app, [] { mark("keychain"); });
    // The dashboard's counters come with the answer of the count path; the
    // frame after it shows them.
    bool counted = false;
    QObject::connect(
        &root.network, &QNetworkAccessManager::finished, &app,
        [&counted, answers = 0](QNetworkReply *reply) mutable {
            if (answers++ == 0)
                mark("answer");
            if (reply->url().path().endsWith(QLatin1StringView(StatisticsController::countPath))) {
                counted = true;
                mark("counts");
            }
        });
    QObject::connect(&root, &AppRoot::shellLoaded, &app, [&](bool loaded) {
        mark("shell");
        if (!loaded) {
            QCoreApplication::exit(1);
            return;
        }
        QObject::connect(root.window(), &QQuickWindow::frameSwapped, &app,
                         [&, frames = 0, done = false]() mutable {
                             if (done)
                                 return;
                             if (frames++ == 0)
                                 mark("frame");
                             const QStringList pages = root.navigator.pages();
                             done = api.isEmpty() ? pages == QStringList{u"LoginView"_s}
                                                  : pages == QStringList{u"MainTabView"_s} && counted;
                             if (!done)
                                 return;
                             mark("done");
                             QTimer::singleShot(0, [memory] { reportMemoryAndQuit(memory); });
                         });
    });
    root.start();
    return app.exec();
}

// ---- the parent ----

struct Launch
{
    double started = 0;
    std::map<QByteArray, double> marks; // seconds since the launch
    std::optional<qint64> rssKiB;
    [[nodiscard]] double at(const char *step) const
    {
        const auto found = marks.find(step);
        return found == marks.end() ? -1 : found->second;
    }
};

std::optional<Launch> launch(const QStringList &args)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Launch result;
    result.started = Bench::monotonicSeconds();
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "a launch (%s) failed\n", qPrintable(args.join(u' ')));
        child.kill();
        child.waitForFinished();
        return std::nullopt;
    }
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 3 && parts[0] == "mark")
            result.marks[parts[1]] = parts[2].toDouble() - result.started;
        else if (parts.size() == 2 && parts[0] == "rss")
            result.rssKiB = parts[1].toLongLong();
    }
    return result;
}

// The launch whose `step` came at the median; nullopt when one failed.
std::optional<Launch> medianLaunch(const QStringList &args, const char *step)
{
    std::vector<Launch> runs;
    for (int i = 0; i < launches; ++i) {
        std::optional<Launch> run = launch(args);
        if (!run || run->at(step) < 0)
            return std::nullopt;
        runs.push_back(*run);
    }
    std::sort(runs.begin(), runs.end(),
              [step](const Launch &a, const Launch &b) { return a.at(step) < b.at(step); });
    return runs[runs.size() / 2];
}

// The sample manager of shop 11, stored as a signed-in session the splash decision finds.
bool storeSession(const QString &store, const QString &service)
{
    KeyValueStore values(store);
    SecureStore secure(service);
    UserService users({&values, &secure, nullptr, nullptr, nullptr});
    bool ready = false;
    users.init([&ready] { ready = true; });
    QElapsedTimer waited;
    waited.start();
    while (!ready && waited.elapsed() < 10000)
        spin(10);
    UserModel user;
    user.id = 1001;
    user.token = u"standin-token-1001"_s;
    user.userType = 4;
    user.shopId = 11;
    user.shopName = u"望京站"_s;
    user.isLimited = false;
    users.setCurrentUser(user);
    while (!secure.isIdle() && waited.elapsed() < 10000)
        spin(10);
    return ready && secure.isIdle();
}

QString serviceName()
{
    return u"station-bench-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

int parent(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QTemporaryDir loginStore;
    QTemporaryDir sessionStore;
    const QString loginService = serviceName();
    const QString sessionService = serviceName();

    const std::optional<Launch> bare = medianLaunch({u"--bare"_s}, "frame");
    const std::optional<Launch> login =
        medianLaunch({u"--app"_s, loginStore.path(), loginService, QString()}, "done");
    if (!bare || !login)
        return 1;
    std::printf("launch to the first frame: bare window %.1f ms, login page %.1f ms\n",
                bare->at("frame") * 1e3, login->at("done") * 1e3);

    StandinServer standin({u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s, u"--no-ticker"_s});
    if (!standin.start()) {
        std::fprintf(stderr, "the stand-in did not start: %s\n", qPrintable(standin.error()));
        return 1;
    }
    if (!storeSession(sessionStore.path(), sessionService)) {
        std::fprintf(stderr, "the session was not stored\n");
        return 1;
    }
    const QStringList sessionArgs{u"--app"_s, sessionStore.path(), sessionService, standin.baseUrl()};
    const std::optional<Launch> session = medianLaunch(sessionArgs, "done");
    if (!session)
        return 1;
    std::printf("stored session, launch to the dashboard's counters drawn: %.1f ms\n",
                session->at("done") * 1e3);
    const char *steps[][2] = {{"main", "the process started: loading the program and its libraries"},
                              {"built", "QGuiApplication and the app's objects built"},
                              {"keychain", "the stored session read from protected storage"},
                              {"shell", "start-up done, Main.qml loaded"},
                              {"frame", "the first frame"},
                              {"answer", "the first answer from the stand-in"},
                              {"counts", "the counters' answer"},
                              {"done", "the dashboard with its counters drawn"}};
    std::vector<std::pair<double, const char *>> ordered;
    for (const auto &step : steps)
        ordered.push_back({session->at(step[0]), step[1]});
    std::sort(ordered.begin(), ordered.end());
    double previous = 0;
    for (const auto &[at, what] : ordered) {
        std::printf("  %7.1f ms  (+%6.1f)  %s\n", at * 1e3, (at - previous) * 1e3, what);
        previous = at;
    }

    const std::optional<Launch> bareMemory = launch({u"--bare"_s, u"--rss"_s});
    const std::optional<Launch> dashboardMemory = launch(sessionArgs + QStringList{u"--rss"_s});
    if (!bareMemory || !dashboardMemory || !bareMemory->rssKiB || !dashboardMemory->rssKiB)
        return 1;
    std::printf("resident memory: bare window %lld KiB, dashboard %lld KiB\n",
                static_cast<long long>(*bareMemory->rssKiB),
                static_cast<long long>(*dashboardMemory->rssKiB));

    Bench::figure("first_frame_ratio", login->at("done") / bare->at("frame"), "<= 1.3");
    Bench::figure("stored_session_ms", session->at("done") * 1e3, "none", 0);
    Bench::figure("dashboard_rss_ratio", double(*dashboardMemory->rssKiB) / double(*bareMemory->rssKiB),
                  "<= 1.5");
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    const bool memory = args.contains(u"--rss"_s);
    if (args.value(0) == u"--bare"_s)
        return bareChild(argc, argv, memory);
    if (args.value(0) == u"--app"_s && args.size() >= 4)
        return appChild(argc, argv, args.at(1), args.at(2), args.at(3), memory);
    return parent(argc, argv);
}
