#include "build_config.h"
#include "support/flow.h"
#include "support/test_base.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

using namespace Qt::StringLiterals;

// A development build reports to the stand-in it talks to, whatever the
// stand-in's port, and the stand-in prints one line per event: live events
// at once, a crash of an earlier run once the next start is over.
class TstCrashReportFlow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        if (!*BuildConfig::sentryDsnDev)
            QSKIP("this build folder has no development crash DSN (STATION_SENTRY_DSN_DEV)");
    }
    void liveEventReachesTheStandin();
    void earlierCrashIsSentAfterStartUp();
};

void TstCrashReportFlow::liveEventReachesTheStandin()
{
    Flow flow;
    QVERIFY(flow.start());
    QVERIFY(flow.app->crashReporter.isEnabled());
    QCOMPARE(flow.app->crashReporter.envelopeUrl().port(), int(flow.standin.port()));
    QSignalSpy sent(&flow.app->crashReporter, &CrashReporter::sent);
    QVERIFY(flow.app->crashReporter.captureMessage(u"a page could not open"_s));
    QVERIFY(sent.wait());
    QVERIFY(sent.first().at(1).toBool());
    QTRY_VERIFY2(
        flow.standin.output().contains(u"crash report: error \"a page could not open\" at no frames"_s),
        qPrintable(flow.standin.output()));
}

void TstCrashReportFlow::earlierCrashIsSentAfterStartUp()
{
    StandinServer standin({u"--no-ticker"_s});
    QVERIFY2(standin.start(), qPrintable(standin.error()));
    QTemporaryDir dir;
    const QString outbox = dir.filePath(u"crash-reports"_s);
    QVERIFY(QDir().mkpath(outbox));
    // What the crash handlers of a run that died of a signal left behind.
    QFile record(outbox + u"/1700000000000-0123456789abcdef0123456789abcdef.envelope"_s);
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write(R"({"event_id":"0123456789abcdef0123456789abcdef","dsn":"http://standin@127.0.0.1:3000/1"})"
                 "\n"
                 R"({"type":"event"})"
                 "\n"
                 R"({"event_id":"0123456789abcdef0123456789abcdef","level":"fatal","platform":"native",)"
                 R"("release":"1.0.0","timestamp":1700000000,"exception":{"values":[{"type":"SIGSEGV",)"
                 R"("value":"Segmentation fault","mechanism":{"type":"signalhandler","handled":false}}]}})"
                 "\n"
                 "/usr/lib/libstationcore.so(_ZN10OrderBoard6reloadEv+0x1a)[0x7f0012345678]\n"
                 "/usr/lib/station_master(main+0x10)[0x55aa]\n");
    record.close();

    AppRoot::Options options;
    options.storeDirectory = dir.path();
    options.imageCacheDirectory = dir.filePath(u"images"_s);
    options.crashOutbox = outbox;
    options.secureStoreService = u"station-flow-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    options.apiHost = standin.baseUrl();
    AppRoot root(options);
    bool loaded = false;
    connect(&root, &AppRoot::shellLoaded, this, [&loaded](bool ok) { loaded = ok; });
    root.start();
    QTRY_VERIFY_WITH_TIMEOUT(loaded, 10000);
    QTRY_VERIFY2(standin.output().contains(
                     u"crash report: fatal \"SIGSEGV: Segmentation fault\" at OrderBoard::reload()"_s),
                 qPrintable(standin.output()));
    // Delivered: gone from the outbox (this run's own file for a crash stays, empty).
    QTRY_VERIFY(!QFileInfo::exists(record.fileName()));
}

STATION_TEST_MAIN(TstCrashReportFlow)
#include "tst_crash_report_flow.moc"
