// Process CPU of an idle app over 10 s, in one run: a bare Qt Quick window
// (the reference), the login page, and the dashboard after a sign-in against
// the stand-in. Each is the share of one core the process used; the figures
// are the app's minus the bare window's, in points of a core (goal: at most
// 0.1 each). Beside each: the frames drawn and what received timer events
// while nothing was touched, and the threads that ran (CPU time and times
// scheduled), which is where an idle cost comes from.
#include "app/qml_module.h"
#include "common/figures.h"
#include "support/flow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHash>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {
constexpr int idleMs = 10000;

void spin(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the timer events each class of object receives.
class TimerCensus : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Timer && watched != m_own) {
            QByteArray name = watched->metaObject()->className();
            // A plain timer is named after what owns it.
            if (qobject_cast<QTimer *>(watched) && watched->parent())
                name += QByteArray(" of ") + watched->parent()->metaObject()->className();
            ++m_counts[name];
        }
        return false;
    }
    void setOwn(QObject *own) { m_own = own; }
    [[nodiscard]] QString summary() const
    {
        QList<std::pair<int, QByteArray>> sorted;
        for (auto it = m_counts.cbegin(); it != m_counts.cend(); ++it)
            sorted.append({it.value(), it.key()});
        std::sort(sorted.begin(), sorted.end(), std::greater<>());
        QStringList parts;
        for (qsizetype i = 0; i < std::min<qsizetype>(4, sorted.size()); ++i)
            parts.append(u"%1 x%2"_s.arg(QString::fromLatin1(sorted[i].second)).arg(sorted[i].first));
        return parts.isEmpty() ? u"none"_s : parts.join(u", "_s);
    }

private:
    QHash<QByteArray, int> m_counts;
    QObject *m_own = nullptr;
};

// CPU time and times scheduled of each thread of the process, from
// /proc/self/task/*/schedstat (nanoseconds): a wake-up on any thread shows.
struct ThreadTimes
{
    struct Thread
    {
        QByteArray name;
        qint64 ns = 0;
        qint64 runs = 0;
    };
    QHash<QByteArray, Thread> byId;

    static ThreadTimes now()
    {
        ThreadTimes times;
        const QDir tasks(u"/proc/self/task"_s);
        for (const QString &id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(id + u"/comm"_s));
            QFile stat(tasks.filePath(id + u"/schedstat"_s));
            if (!comm.open(QIODevice::ReadOnly) || !stat.open(QIODevice::ReadOnly))
                continue;
            const QList<QByteArray> fields = stat.readAll().trimmed().split(' ');
            if (fields.size() < 3)
                continue;
            times.byId.insert(id.toLatin1(),
                              {comm.readAll().trimmed(), fields[0].toLongLong(), fields[2].toLongLong()});
        }
        return times;
    }

    // The threads that ran between `before` and this, busiest first.
    [[nodiscard]] QString since(const ThreadTimes &before) const
    {
        QList<Thread> ran;
        for (auto it = byId.cbegin(); it != byId.cend(); ++it) {
            const Thread earlier = before.byId.value(it.key(), {it->name, 0, 0});
            if (it->runs > earlier.runs)
                ran.append({it->name, it->ns - earlier.ns, it->runs - earlier.runs});
        }
        std::sort(ran.begin(), ran.end(), [](const Thread &a, const Thread &b) { return a.ns > b.ns; });
        QStringList parts;
        for (const Thread &thread : ran)
            parts.append(u"%1 %2 ms/%3 runs"_s.arg(QString::fromLatin1(thread.name))
                             .arg(double(thread.ns) / 1e6, 0, 'f', 2)
                             .arg(thread.runs));
        return parts.isEmpty() ? u"none"_s : parts.join(u", "_s);
    }
};

struct Idle
{
    double percent = 0;
    int frames = 0;
    QString timers;
    QString threads;
};

// Percent of one core used while the event loop idles for idleMs.
Idle measureIdle(QQuickWindow *window)
{
    Idle idle;
    TimerCensus census;
    QEventLoop loop;
    census.setOwn(&loop);
    qApp->installEventFilter(&census);
    const auto counting =
        window ? QObject::connect(window, &QQuickWindow::frameSwapped, [&idle] { ++idle.frames; })
               : QMetaObject::Connection();
    QElapsedTimer wall;
    const ThreadTimes threadsBefore = ThreadTimes::now();
    const double before = Bench::processCpuSeconds();
    wall.start();
    QTimer::singleShot(idleMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double used = Bench::processCpuSeconds() - before;
    idle.threads = ThreadTimes::now().since(threadsBefore);
    idle.percent = 100.0 * used / (double(wall.nsecsElapsed()) / 1e9);
    QObject::disconnect(counting);
    qApp->removeEventFilter(&census);
    idle.timers = census.summary();
    return idle;
}

void report(const char *what, const Idle &idle, double bare)
{
    std::printf("%-22s %6.3f %% of a core  %+6.3f points vs bare  %3d frames  timers: %s\n", what,
                idle.percent, idle.percent - bare, idle.frames, qPrintable(idle.timers));
    std::printf("%-22s threads that ran: %s\n", "", qPrintable(idle.threads));
}
} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QmlModule::ensureLoaded();
    // The app's request log would bury the figures.
    QLoggingCategory::setFilterRules(u"station.*=false"_s);

    Idle bare;
    {
        QQmlApplicationEngine engine;
        engine.loadData(
            "import QtQuick\nWindow { width: 390; height: 844; visible: true; color: \"white\" }");
        if (engine.rootObjects().isEmpty()) {
            std::fprintf(stderr, "the bare window did not load\n");
            return 1;
        }
        spin(1000);
        bare = measureIdle(qobject_cast<QQuickWindow *>(engine.rootObjects().constFirst()));
    }

    Flow flow;
    if (!flow.start()) {
        std::fprintf(stderr, "the app did not reach its login page (is the stand-in installed?)\n");
        return 1;
    }
    spin(2000); // the page's entrance
    const Idle login = measureIdle(flow.window());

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
    const Idle dashboard = measureIdle(flow.window());

    std::printf("idle process CPU over %d s\n", idleMs / 1000);
    report("bare Qt Quick window", bare, bare.percent);
    report("login page", login, bare.percent);
    report("dashboard", dashboard, bare.percent);
    Bench::figure("idle_login_points", login.percent - bare.percent, "<= 0.1", 3);
    Bench::figure("idle_dashboard_points", dashboard.percent - bare.percent, "<= 0.1", 3);
    return 0;
}
