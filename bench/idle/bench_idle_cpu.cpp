// Process CPU of an idle app over 10 s, in one run: a bare Qt Quick window
// (the reference), the login page, and the dashboard after a sign-in against
// the stand-in. Each figure is the share of one core the process used; the
// app's are also stated as differences from the bare window's (target for the
// dashboard: at most 0.2 % of a core above it) and as ratios where the bare
// window used anything measurable.
#include "app/qml_module.h"
#include "support/flow.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {
constexpr int idleMs = 10000;

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Percent of one core used while the event loop idles for idleMs.
double idleCpuPercent()
{
    QElapsedTimer wall;
    const double before = processCpuSeconds();
    wall.start();
    spin(idleMs);
    const double used = processCpuSeconds() - before;
    return 100.0 * used / (double(wall.nsecsElapsed()) / 1e9);
}

void report(const char *what, double percent, double bare)
{
    std::printf("%-32s %6.3f %% of a core   %+6.3f points vs bare", what, percent, percent - bare);
    if (bare >= 0.01)
        std::printf("   x%.1f", percent / bare);
    std::printf("\n");
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The app's request log would bury the figures.
    QLoggingCategory::setFilterRules(u"station.*=false"_s);

    double bare = 0;
    {
        QQmlApplicationEngine engine;
        engine.loadData(
            "import QtQuick\nWindow { width: 390; height: 844; visible: true; color: \"white\" }");
        if (engine.rootObjects().isEmpty()) {
            std::fprintf(stderr, "the bare window did not load\n");
            return 1;
        }
        spin(1000);
        bare = idleCpuPercent();
    }

    Flow flow;
    if (!flow.start()) {
        std::fprintf(stderr, "the app did not reach its login page (is the stand-in installed?)\n");
        return 1;
    }
    spin(2000); // the page's entrance
    const double login = idleCpuPercent();

    if (!flow.signIn(u"13800000001"_s)) {
        std::fprintf(stderr, "the sign-in did not go through\n");
        return 1;
    }
    QElapsedTimer wait;
    wait.start();
    while (flow.app->navigator.pages() != QStringList{u"MainTabView"_s} && wait.elapsed() < 10000)
        spin(50);
    if (flow.app->navigator.pages() != QStringList{u"MainTabView"_s}) {
        std::fprintf(stderr, "the dashboard did not open\n");
        return 1;
    }
    spin(3000); // first loads and the live channel
    const double dashboard = idleCpuPercent();

    std::printf("idle process CPU over %d s\n", idleMs / 1000);
    report("bare Qt Quick window", bare, bare);
    report("login page", login, bare);
    report("dashboard", dashboard, bare);
    std::printf("dashboard within 0.2 points of bare: %s\n", dashboard - bare <= 0.2 ? "yes" : "no");
    return 0;
}
