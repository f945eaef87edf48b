// A soak of the signed-in app against the stand-in, its live channel pushing
// counters every 2 s: every page of the page table opened and closed through
// the navigator, round after round, and the order board scrolled through
// each of its tabs. Resident memory is taken after the warm-up rounds (the
// first builds every cache, and the start-up dashboard it replaces goes only
// during the second) and at the end, with the QObjects alive at the dashboard
// then and at the end (counted through Qt's hooks). Both are taken after the
// same clean-up: idle connections closed, pictures no item shows dropped,
// deferred deletions run, the QML garbage collected, the allocator's free
// pages given back, so that what remains is what the app holds.
//
//     bench_soak [--rounds N] [--warmup N]   (50 and 2 by default)
#include "app/data/models/order_status.h"
#include "app/qml_module.h"
#include "app/routes/app_pages.h"
#include "common/figures.h"
#include "qobject_census.h"
#include "support/flow.h"
#include "support/standin_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QtQuick/private/qquickpixmapcache_p.h>
#include <QtTest/QTest>

#include <malloc.h>

#include <cstdio>

STATION_IMPORT_QML_MODULE()

using namespace Qt::StringLiterals;

namespace {

class Soak
{
public:
    explicit Soak(Flow &flow) : m_flow(flow) {}

    bool atDashboard()
    {
        return QTest::qWaitFor(
            [this] {
                return m_flow.app->navigator.pages() == QStringList{u"MainTabView"_s} && m_flow.restingTop();
            },
            10000);
    }

    // Opens the page, lets its first answers come in, and closes whatever
    // is above the dashboard.
    bool openAndClose(Page page, const QVariantMap &arguments = {})
    {
        if (m_flow.app->navigator.to(page, arguments) == 0) {
            std::fprintf(stderr, "%s was refused\n", qPrintable(AppPages::route(page).view));
            return false;
        }
        if (!QTest::qWaitFor([this] { return m_flow.restingTop() != nullptr; }, 10000)) {
            std::fprintf(stderr, "%s did not come to rest\n", qPrintable(AppPages::route(page).view));
            return false;
        }
        QTest::qWait(150);
        const bool closed = closeToDashboard(AppPages::route(page).view);
        // The development environment's page switches the app to the
        // development host as it opens: back to the stand-in, as a person
        // would choose it there, so that every round talks to it.
        if (m_flow.app->env.apiHost() != m_flow.standin.baseUrl())
            m_flow.app->env.setApiHost(m_flow.standin.baseUrl());
        return closed;
    }

    // Names the page after which new QML warnings came, once per page.
    void noteWarnings(const QString &view)
    {
        const qsizetype now = m_flow.warnings().size();
        if (now > m_warningsSeen && !m_warnedViews.contains(view)) {
            m_warnedViews.append(view);
            std::printf("%lld QML warning(s) around %s, the first: %s\n", qlonglong(now - m_warningsSeen),
                        qPrintable(view), qPrintable(m_flow.warnings().at(m_warningsSeen)));
        }
        m_warningsSeen = now;
    }

    // The board of one status: every tab shown, its list flicked down and back.
    bool scrollBoard(OrderStatus status)
    {
        if (m_flow.app->navigator.to(Page::RealTimeOrders, {{u"status"_s, statusCode(status)}}) == 0 ||
            !QTest::qWaitFor([this] { return m_flow.restingTop() != nullptr; }, 10000))
            return false;
        QQuickItem *pages = m_flow.find(u"tabPages"_s);
        const int tabs = pages ? pages->property("count").toInt() : 0;
        for (int tab = 0; tab < tabs; ++tab) {
            QMetaObject::invokeMethod(pages, "setCurrentIndex", Q_ARG(int, tab));
            QTest::qWait(150);
            for (const QString &name : {u"orderList%1"_s.arg(tab), u"vehicleList%1"_s.arg(tab)}) {
                QQuickItem *list = m_flow.find(name);
                if (!list || !list->isVisible())
                    continue;
                QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -4000));
                QTest::qWait(250);
                QMetaObject::invokeMethod(list, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, 4000));
                QTest::qWait(250);
            }
        }
        return closeToDashboard(u"RealTimeOrdersView"_s);
    }

    bool round()
    {
        for (const AppPages::Route &route : AppPages::routes()) {
            if (!openAndClose(route.page))
                return false;
            noteWarnings(route.view);
        }
        for (OrderStatus status : {OrderStatus::pending, OrderStatus::loading, OrderStatus::delivering,
                                   OrderStatus::third_pending}) {
            if (!scrollBoard(status))
                return false;
            noteWarnings(u"RealTimeOrdersView"_s);
        }
        // The stand-in's request log would pile up in this process.
        m_flow.standin.discardOutput();
        return true;
    }

    // Deferred deletions, the QML heap and the allocator's free pages, the same way at every measurement.
    void cleanUp()
    {
        // Idle keep-alive connections are a cache too: up to six per host, as
        // requests overlapped; so are the pictures no item shows any more,
        // which Qt Quick keeps for a while.
        m_flow.app->network.clearConnectionCache();
        QQuickPixmap::purgeCache();
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            m_flow.app->engine->collectGarbage();
            QTest::qWait(200);
        }
        malloc_trim(0);
    }

private:
    bool closeToDashboard(const QString &view)
    {
        // A page may have opened a dialog or another page over itself.
        for (int i = 0; i < 5 && m_flow.app->navigator.depth() > 1; ++i) {
            m_flow.app->navigator.back();
            if (!QTest::qWaitFor([this] { return m_flow.restingTop() != nullptr; }, 10000))
                break;
        }
        // The splash page replaces the whole stack with a new dashboard.
        if (!atDashboard()) {
            std::fprintf(stderr, "after %s the stack is %s\n", qPrintable(view),
                         qPrintable(m_flow.app->navigator.pages().join(u", "_s)));
            return false;
        }
        return true;
    }

    Flow &m_flow;
    qsizetype m_warningsSeen = 0;
    QStringList m_warnedViews;
};

int argument(const QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args.at(at + 1).toInt() : fallback;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool census = QObjectCensus::install();
    QGuiApplication app(argc, argv);
    const int rounds = argument(app.arguments(), u"--rounds"_s, 50);
    const int warmup = argument(app.arguments(), u"--warmup"_s, 2);
    // The app's request log would bury the figures.
    QLoggingCategory::setFilterRules(u"station.*=false"_s);

    {
        Flow flow(
            {u"--uid"_s, u"1001"_s, u"--token"_s, u"standin-token-1001"_s, u"--ticker-ms"_s, u"2000"_s});
        if (!flow.storeManager() || !flow.start()) {
            std::fprintf(stderr, "the app did not start (is the stand-in installed?)\n");
            return 1;
        }
        Soak soak(flow);
        if (!soak.atDashboard()) {
            std::fprintf(stderr, "the signed-in app did not reach its dashboard\n");
            return 1;
        }
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < warmup; ++i) {
            if (!soak.round())
                return 1;
        }
        soak.cleanUp();
        const qint64 rssStart = Bench::residentKiB();
        const std::size_t objectsStart = QObjectCensus::alive();
        const QObjectCensus::Snapshot objectsThen = QObjectCensus::snapshot();
        const qint64 warmupMs = clock.restart();

        for (int i = 0; i < rounds; ++i) {
            if (!soak.round()) {
                std::fprintf(stderr, "round %d did not finish\n", i + 1);
                return 1;
            }
            std::printf("round %d: %zu QObjects, %.1f MiB\n", i + 1, QObjectCensus::alive(),
                        double(Bench::residentKiB()) / 1024);
            std::fflush(stdout);
        }
        soak.cleanUp();
        const qint64 rssEnd = Bench::residentKiB();
        const std::size_t objectsEnd = QObjectCensus::alive();
        const qint64 soakMs = clock.elapsed();

        const int pages = int(AppPages::routes().size());
        std::printf("soak: %d pages and 4 boards, %d warm-up round(s) in %.0f s, %d rounds in %.0f s\n",
                    pages, warmup, double(warmupMs) / 1000, rounds, double(soakMs) / 1000);
        std::printf("resident memory after warm-up %.1f MiB, at the end %.1f MiB\n", double(rssStart) / 1024,
                    double(rssEnd) / 1024);
        std::printf("QObjects alive at the dashboard after warm-up %zu, at the end %zu\n", objectsStart,
                    objectsEnd);
        // Where the two differ, by class, the largest first.
        for (const auto &[name, count] :
             QObjectCensus::change(objectsThen, QObjectCensus::snapshot()).mid(0, 12))
            std::printf("    %+6d %s\n", count, qPrintable(name));
        if (!flow.warnings().isEmpty())
            std::printf("QML warnings on the way: %lld\n", qlonglong(flow.warnings().size()));
        const double growth = 100.0 * double(rssEnd - rssStart) / double(rssStart);
        Bench::figure("soak_rss_growth_pct", growth, "< 5");
        if (census)
            Bench::figure("soak_qobjects_delta", double(qlonglong(objectsEnd) - qlonglong(objectsStart)), "0",
                          0);
        else
            std::printf("figure: soak_qobjects_delta unknown (this Qt has no object hooks)\n");
    }
    QObjectCensus::uninstall();
    return 0;
}
