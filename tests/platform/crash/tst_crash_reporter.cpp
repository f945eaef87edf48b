/*
 * Tests the crash reporter against a loopback HTTP server that keeps every envelope it receives.
 * Live captures are posted at once. Crashes, fatal messages and escaping exceptions are produced
 * in a child process: this same test binary relaunched with STATION_CRASH_PROBE set, whose
 * constructor then runs the probe instead of the tests. The child leaves its event in an outbox
 * folder, and a second reporter built by SinkReporter sends what waits there, so each such test
 * checks both the file left behind and the envelope that arrives. Injected clocks and random draws
 * make the rate limits and sampling deterministic.
 */
#include "platform/crash/crash_handler.h"
#include "platform/crash/crash_outbox.h"
#include "platform/crash/crash_reporter.h"
#include "support/owner_only.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QHttpServer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <stdexcept>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A crash server on loopback that keeps every envelope it receives.
struct EnvelopeSink
{
    // Each list grows by one entry per post, in arrival order, so index i of bodies, auth and
    // paths always describes the same request.
    QHttpServer server;
    quint16 port = 0;
    QList<QByteArray> bodies;
    QList<QByteArray> auth;
    QList<QString> paths;

    EnvelopeSink()
    {
        // Matches any project segment; answering "{}" makes every post a success as the reporter
        // sees it.
        server.route(u"/api/<arg>/envelope/"_s, [this](const QString &, const QHttpServerRequest &request) {
            bodies.append(request.body());
            auth.append(request.value("X-Sentry-Auth"));
            paths.append(request.url().path());
            return QHttpServerResponse(QByteArray("{}"));
        });
        // Port 0 lets the system choose a free port; listen() returns 0 on failure, which
        // sendsEnvelopeWithTags checks before relying on the sink.
        port = server.listen(QHostAddress::LocalHost, 0);
    }
    // With the default project "5" the reporter posts to /api/5/envelope/ on this sink's port, the
    // path sendsEnvelopeWithTags expects.
    QString dsn(const QString &project = u"5"_s) const
    {
        return u"http://0123456789abcdef0123456789abcdef@127.0.0.1:%1/%2"_s.arg(port).arg(project);
    }
    QJsonObject event(int index) const
    {
        const QList<QByteArray> lines = bodies.at(index).split('\n');
        return QJsonDocument::fromJson(lines.value(2)).object();
    }
};

} // namespace

// The child's side of the tests that end a process: what it does is named by
// kProbe, where its outbox is by kProbeOutbox.
constexpr auto kProbe = "STATION_CRASH_PROBE";
constexpr auto kProbeOutbox = "STATION_CRASH_OUTBOX";
// Must match the text previousSegvHandler writes, since the chained row looks for it in the
// child's stderr.
constexpr auto kPreviousHandlerRan = "the handler installed before ran";

namespace {

// Through a pointer the compiler cannot see is null: a real fault.
[[gnu::noinline]] void writeThroughNull()
{
    // The volatile pointer keeps the store from being proven to go through null and removed;
    // noinline keeps this function as its own stack frame for the topFrameIsOurs check.
    int *volatile nowhere = nullptr;
    *nowhere = 1;
}

// Volatile operands force the division to happen at run time, so the child really takes the SIGFPE
// the test row expects.
[[gnu::noinline]] int divideByZero()
{
    volatile int one = 1;
    volatile int zero = 0;
    return one / zero;
}

// Installed before the reporter's handlers in the chained probe. It uses only write() and _exit(),
// both callable from a signal handler, and its exit code 42 plus this line on stderr show that the
// reporter handed the signal on to the earlier handler.
extern "C" void previousSegvHandler(int)
{
    const char text[] = "the handler installed before ran\n";
    [[maybe_unused]] const auto written = ::write(2, text, sizeof text - 1);
    ::_exit(42);
}

// Runs only in the child. It sets up a reporter as the app would, reading DSN, environment and
// outbox from variables runChild sets, then ends the process by the named means. The objects are
// made with new and never freed because the process does not return. Exit code 3 means the
// handlers could not be installed; an unknown probe, or one that somehow survives, ends with 4.
[[noreturn]] void runProbe(const QString &probe)
{
    if (probe == u"chained"_s)
        std::signal(SIGSEGV, previousSegvHandler);
    auto *network = new QNetworkAccessManager;
    auto *reporter = new CrashReporter(network);
    reporter->init(qEnvironmentVariable("STATION_CRASH_DSN"));
    reporter->setRelease(u"9.9.9-test"_s);
    reporter->setTag(u"user_id"_s, u"7"_s);
    reporter->setEnvironment(qEnvironmentVariable("STATION_CRASH_ENVIRONMENT"));
    reporter->setOutbox(qEnvironmentVariable(kProbeOutbox));
    if (!reporter->installCrashHandlers())
        ::_exit(3);
    if (probe == u"fatal"_s) {
        // The message handler must be in place first, or qFatal would abort without the reporter
        // seeing the message.
        reporter->installMessageHandler();
        qFatal("the last words");
    } else if (probe == u"segfault"_s || probe == u"chained"_s) {
        writeThroughNull();
    } else if (probe == u"fpe"_s) {
        divideByZero();
    } else if (probe == u"abort"_s) {
        std::abort();
    } else if (probe == u"exception"_s) {
        // Thrown from a queued call inside exec(), so the exception leaves the event loop and
        // reaches std::terminate. The second line carries a home path, which the production rows
        // expect to be cut off.
        QTimer::singleShot(0, [] {
            throw std::runtime_error(
                "escaped from a slot\nwhile reading /home/someone/.local/share/app/user.json");
        });
        QCoreApplication::exec();
    }
    ::_exit(4);
}

// How the child ended; errors holds its stderr, or "did not end" when it timed out.
struct ProbeRun
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = 0;
    QByteArray errors;
};

// Relaunches this binary with the probe variables added to the current environment; environment
// defaults to empty, which the production and development rows replace.
ProbeRun runChild(const QString &probe, const QString &outbox, const QString &dsn,
                  const QString &environment = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"STATION_CRASH_ENVIRONMENT"_s, environment);
    env.insert(QString::fromLatin1(kProbe), probe);
    env.insert(QString::fromLatin1(kProbeOutbox), outbox);
    env.insert(u"STATION_CRASH_DSN"_s, dsn);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    // After 30 seconds the child counts as failed with exit code -1, so a hanging probe fails the
    // assertions instead of blocking the test.
    if (!child.waitForFinished(30000))
        return {QProcess::NormalExit, -1, "did not end"};
    return {child.exitStatus(), child.exitCode(), child.readAllStandardError()};
}

// The events waiting in `outbox`: what an ended run left empty does not count.
QStringList waitingIn(const QString &outbox)
{
    QStringList names;
    for (const QFileInfo &entry : QDir(outbox).entryInfoList(QDir::Files, QDir::Name)) {
        // Zero-length files are not counted, so only files holding an event show up.
        if (entry.size() > 0)
            names << entry.fileName();
    }
    return names;
}

// A run of the app: a reporter of the sink's DSN with its outbox in `outbox`.
struct SinkReporter
{
    QNetworkAccessManager network;
    // Declared after network so the manager is built first and destroyed after the reporter that
    // was given its address.
    CrashReporter reporter{&network};

    SinkReporter(const EnvelopeSink &sink, const QString &outbox)
    {
        reporter.init(sink.dsn());
        reporter.setOutbox(outbox);
    }
};

// The first entry of the event's exception.values list, where the crash tests read type, value and
// mechanism.
QJsonObject exceptionOf(const QJsonObject &event)
{
    return event.value(u"exception"_s).toObject().value(u"values"_s).toArray().first().toObject();
}

QJsonArray framesOf(const QJsonObject &event)
{
    return exceptionOf(event).value(u"stacktrace"_s).toObject().value(u"frames"_s).toArray();
}

} // namespace

class TstCrashReporter : public QObject
{
    Q_OBJECT

public:
    // When kProbe is set this process is a child started by runChild: runProbe never returns, so
    // no test slot runs in it.
    TstCrashReporter()
    {
        if (qEnvironmentVariableIsSet(kProbe))
            runProbe(qEnvironmentVariable(kProbe));
    }

private Q_SLOTS:
    void parsesDsn_data();
    void parsesDsn();
    void sendsEnvelopeWithTags();
    void tagsFollowTheUser();
    void sampleRateAndEmptyDsn();
    void criticalFromAWorkerThreadIsSentFromOurs();
    void fatalIsSentAtTheNextStart();
    void crashIsSentAtTheNextStart_data();
    void crashIsSentAtTheNextStart();
    void exceptionEscapingTheEventLoop_data();
    void exceptionEscapingTheEventLoop();
    void outboxKeepsTheNewestOwnerOnly();
    void outboxGoesOutUnderTheRateLimit();
    void postWithoutAnAnswerGivesUp();
    void originReplacesTheDsnHost();
    void framesOfTheHandler_data();
    void framesOfTheHandler();
    void rateCap();
};

// A DSN lacking a key or a project, or not a URL at all, must not parse; an empty expected
// envelope marks those rows. A path before the project ("/sub") stays in front of /api/.
void TstCrashReporter::parsesDsn_data()
{
    QTest::addColumn<QString>("dsn");
    QTest::addColumn<QString>("envelope");
    QTest::newRow("port and project")
        << u"https://abc@crash.example:9000/6"_s << u"https://crash.example:9000/api/6/envelope/"_s;
    QTest::newRow("path prefix") << u"http://abc@host/sub/5"_s << u"http://host/sub/api/5/envelope/"_s;
    QTest::newRow("no key") << u"https://crash.example/6"_s << QString();
    QTest::newRow("no project") << u"https://abc@crash.example/"_s << QString();
    QTest::newRow("not a URL") << u"nonsense"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TstCrashReporter::parsesDsn()
{
    QFETCH(QString, dsn);
    QFETCH(QString, envelope);
    const auto parsed = SentryDsn::parse(dsn);
    // Parsing succeeds exactly when the row gives an envelope URL.
    QCOMPARE(parsed.has_value(), !envelope.isEmpty());
    if (parsed)
        QCOMPARE(parsed->envelopeUrl.toString(), envelope);
}

void TstCrashReporter::sendsEnvelopeWithTags()
{
    EnvelopeSink sink;
    QVERIFY(sink.port);
    QNetworkAccessManager network;
    CrashReporter reporter(&network);
    // The second argument is read back as tracesSampleRate.
    reporter.init(sink.dsn(), 1.0);
    QCOMPARE(reporter.tracesSampleRate(), 1.0);
    reporter.setTag(u"user_id"_s, u"42"_s);
    QSignalSpy sent(&reporter, &CrashReporter::sent);
    QVERIFY(reporter.captureMessage(u"boom"_s));
    QVERIFY(sent.wait());
    // The signal's second argument is the success flag of the post.
    QVERIFY(sent.first().at(1).toBool());

    QCOMPARE(sink.paths.value(0), u"/api/5/envelope/"_s);
    QVERIFY(sink.auth.value(0).contains("sentry_key=0123456789abcdef0123456789abcdef"));
    const QList<QByteArray> lines = sink.bodies.value(0).split('\n');
    const QJsonObject header = QJsonDocument::fromJson(lines.value(0)).object();
    QCOMPARE(header.value(u"dsn"_s).toString(), sink.dsn());
    const QJsonObject item = QJsonDocument::fromJson(lines.value(1)).object();
    QCOMPARE(item.value(u"type"_s).toString(), u"event"_s);
    // The item header's length must equal the byte size of the event line that follows it.
    QCOMPARE(item.value(u"length"_s).toInt(), lines.value(2).size());
    const QJsonObject event = sink.event(0);
    QCOMPARE(event.value(u"event_id"_s).toString(), header.value(u"event_id"_s).toString());
    QCOMPARE(event.value(u"message"_s).toObject().value(u"formatted"_s).toString(), u"boom"_s);
    QCOMPARE(event.value(u"tags"_s).toObject().value(u"user_id"_s).toString(), u"42"_s);
}

void TstCrashReporter::tagsFollowTheUser()
{
    EnvelopeSink sink;
    QNetworkAccessManager network;
    CrashReporter reporter(&network);
    reporter.init(sink.dsn());
    reporter.setTag(u"user_id"_s, u"1"_s);
    reporter.setTag(u"user_name"_s, u"张三"_s);
    // The next user has no name: the old one must not stay behind.
    reporter.setTag(u"user_id"_s, u"2"_s);
    // A tag set to nullopt is removed, so the previous user's name is absent from the next event.
    reporter.setTag(u"user_name"_s, std::nullopt);
    QSignalSpy sent(&reporter, &CrashReporter::sent);
    reporter.captureMessage(u"second user"_s);
    QVERIFY(sent.wait());
    const QJsonObject tags = sink.event(0).value(u"tags"_s).toObject();
    QCOMPARE(tags.value(u"user_id"_s).toString(), u"2"_s);
    QVERIFY(!tags.contains(u"user_name"_s));

    // After clearTags the next event carries an empty tags object.
    reporter.clearTags();
    reporter.captureMessage(u"signed out"_s);
    QVERIFY(sent.wait());
    QVERIFY(sink.event(1).value(u"tags"_s).toObject().isEmpty());
}

void TstCrashReporter::sampleRateAndEmptyDsn()
{
    EnvelopeSink sink;
    QNetworkAccessManager network;
    CrashReporter reporter(&network);
    // An empty DSN leaves the reporter disabled, and captures then return false.
    reporter.init(QString());
    QVERIFY(!reporter.isEnabled());
    QVERIFY(!reporter.captureMessage(u"nowhere"_s));

    double draw = 0.7;
    // With the third init argument 0.5, a draw of 0.7 is dropped and 0.2 is sent, so only one body
    // reaches the sink.
    reporter.setRandomSource([&] { return draw; });
    reporter.init(sink.dsn(), 1.0, 0.5);
    QVERIFY(!reporter.captureMessage(u"sampled out"_s));
    draw = 0.2;
    QSignalSpy sent(&reporter, &CrashReporter::sent);
    QVERIFY(reporter.captureMessage(u"sampled in"_s));
    QVERIFY(sent.wait());
    QCOMPARE(sink.bodies.size(), 1);
}

void TstCrashReporter::criticalFromAWorkerThreadIsSentFromOurs()
{
    EnvelopeSink sink;
    QNetworkAccessManager network;
    CrashReporter reporter(&network);
    reporter.init(sink.dsn());
    reporter.installMessageHandler();
    QSignalSpy sent(&reporter, &CrashReporter::sent);
    // The worker has already finished when the test waits on sent, so the post cannot depend on
    // that thread; the critical message arrives with level error.
    std::unique_ptr<QThread> worker(QThread::create([] { qCritical("from a worker"); }));
    worker->start();
    QVERIFY(worker->wait(5000));
    QVERIFY(sent.wait());
    QCOMPARE(sink.event(0).value(u"message"_s).toObject().value(u"formatted"_s).toString(),
             u"from a worker"_s);
    QCOMPARE(sink.event(0).value(u"level"_s).toString(), u"error"_s);
}

// A fatal message aborts the process before a post could leave: the event
// waits in the outbox and goes out at the next start, once (the abort that
// follows is not recorded again).
void TstCrashReporter::fatalIsSentAtTheNextStart()
{
    EnvelopeSink sink;
    QTemporaryDir dir;
    const QString outbox = dir.filePath(u"crash-reports"_s);
    const ProbeRun run = runChild(u"fatal"_s, outbox, sink.dsn());
    // Either a crash or a nonzero exit passes, since how an abort after qFatal ends can vary.
    QVERIFY(run.status == QProcess::CrashExit || run.exitCode != 0);
    QCOMPARE(waitingIn(outbox).size(), 1);
    QVERIFY(sink.bodies.isEmpty());

    SinkReporter next(sink, outbox);
    QSignalSpy sent(&next.reporter, &CrashReporter::sent);
    next.reporter.sendPending();
    QVERIFY(sent.wait());
    QCOMPARE(sink.bodies.size(), 1);
    QCOMPARE(sink.event(0).value(u"message"_s).toObject().value(u"formatted"_s).toString(),
             u"the last words"_s);
    QCOMPARE(sink.event(0).value(u"level"_s).toString(), u"fatal"_s);
    // Retried because removing the sent file may follow the sent signal.
    QTRY_COMPARE(QDir(outbox).entryList(QDir::Files).size(), 0);
}

// A process that installed the handlers dies of a signal; the next start
// sends one event with the signal, the release, the tags and the frames, the
// crashing frame on top.
void TstCrashReporter::crashIsSentAtTheNextStart_data()
{
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("topFrameIsOurs");
    QTest::newRow("segmentation fault") << u"segfault"_s << u"SIGSEGV"_s << true;
    QTest::newRow("division by zero") << u"fpe"_s << u"SIGFPE"_s << true;
    QTest::newRow("abort") << u"abort"_s << u"SIGABRT"_s << false;
    QTest::newRow("the handler installed before runs after") << u"chained"_s << u"SIGSEGV"_s << true;
}

void TstCrashReporter::crashIsSentAtTheNextStart()
{
    QFETCH(QString, probe);
    QFETCH(QString, signal);
    QFETCH(bool, topFrameIsOurs);
    EnvelopeSink sink;
    QTemporaryDir dir;
    const QString outbox = dir.filePath(u"crash-reports"_s);
    const ProbeRun run = runChild(probe, outbox, sink.dsn());
    // The chained probe ends through the earlier handler's _exit(42), a normal exit; every other
    // row must end by a signal.
    if (probe == u"chained"_s) {
        QCOMPARE(run.exitCode, 42);
        QVERIFY2(run.errors.contains(kPreviousHandlerRan), run.errors.constData());
    } else {
        QCOMPARE(run.status, QProcess::CrashExit);
    }
    QCOMPARE(waitingIn(outbox).size(), 1);
    // The single event file must be readable by its owner only.
    QVERIFY(isOwnerOnly(QDir(outbox).filePath(waitingIn(outbox).first())));

    SinkReporter next(sink, outbox);
    QSignalSpy sent(&next.reporter, &CrashReporter::sent);
    next.reporter.sendPending();
    QVERIFY(sent.wait());
    QVERIFY(sent.first().at(1).toBool());
    QCOMPARE(sink.bodies.size(), 1);
    const QJsonObject event = sink.event(0);
    QCOMPARE(event.value(u"event_id"_s).toString(), sent.first().at(0).toString());
    QCOMPARE(event.value(u"level"_s).toString(), u"fatal"_s);
    QCOMPARE(event.value(u"release"_s).toString(), u"9.9.9-test"_s);
    QCOMPARE(event.value(u"tags"_s).toObject().value(u"user_id"_s).toString(), u"7"_s);
    // A timestamp in seconds from the real clock; 1.7e9 rules out zero and unset values.
    QVERIFY(event.value(u"timestamp"_s).toDouble() > 1.7e9);
    const QJsonObject exception = exceptionOf(event);
    QCOMPARE(exception.value(u"type"_s).toString(), signal);
    QCOMPARE(exception.value(u"mechanism"_s).toObject().value(u"type"_s).toString(), u"signalhandler"_s);
    const QJsonArray frames = framesOf(event);
    QVERIFY2(frames.size() >= 3, qPrintable(QString::number(frames.size())));
    for (const QJsonValue &frame : frames)
        QVERIFY(frame[u"instruction_addr"_s].toString().startsWith(u"0x"_s));
    // The handler's own frames are left out: the crashing function is on top.
    if (topFrameIsOurs) {
        // frames.last() is the innermost frame. For abort the top lies in the C library, so the
        // row with topFrameIsOurs false skips this check.
        const QString top = frames.last()[u"package"_s].toString();
        QVERIFY2(top.endsWith(QFileInfo(QCoreApplication::applicationFilePath()).fileName()),
                 qPrintable(top));
    }
    QTRY_COMPARE(QDir(outbox).entryList(QDir::Files).size(), 0);
}

// An exception that leaves the event loop ends the process through
// std::terminate: it is recorded with its type and message, and the
// terminate handler installed before still has its say. A production build
// sends the message's first line only and its modules without their paths.
void TstCrashReporter::exceptionEscapingTheEventLoop_data()
{
    QTest::addColumn<QString>("environment");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("paths");
    QTest::newRow("production: the first line, file names")
        << u"production"_s << u"escaped from a slot"_s << false;
    QTest::newRow("development: all of it")
        << QString(CrashReporter::developmentEnvironment)
        << u"escaped from a slot\nwhile reading /home/someone/.local/share/app/user.json"_s << true;
}

void TstCrashReporter::exceptionEscapingTheEventLoop()
{
    QFETCH(QString, environment);
    QFETCH(QString, value);
    QFETCH(bool, paths);
    EnvelopeSink sink;
    QTemporaryDir dir;
    const QString outbox = dir.filePath(u"crash-reports"_s);
    const ProbeRun run = runChild(u"exception"_s, outbox, sink.dsn(), environment);
    QCOMPARE(run.status, QProcess::CrashExit);
    // This text comes from the standard library's terminate handler, which shows the handler
    // installed before the reporter's still ran.
    QVERIFY2(run.errors.contains("terminate called after throwing"), run.errors.constData());
    QCOMPARE(waitingIn(outbox).size(), 1);

    SinkReporter next(sink, outbox);
    QSignalSpy sent(&next.reporter, &CrashReporter::sent);
    next.reporter.sendPending();
    QVERIFY(sent.wait());
    QCOMPARE(sink.bodies.size(), 1);
    QCOMPARE(sink.event(0).value(u"environment"_s).toString(), environment);
    const QJsonObject exception = exceptionOf(sink.event(0));
    QCOMPARE(exception.value(u"type"_s).toString(), u"std::runtime_error"_s);
    QCOMPARE(exception.value(u"value"_s).toString(), value);
    QCOMPARE(exception.value(u"mechanism"_s).toObject().value(u"type"_s).toString(), u"terminate"_s);
    const QJsonArray frames = framesOf(sink.event(0));
    QVERIFY(!frames.isEmpty());
    QStringList modules;
    for (const QJsonValue &frame : frames)
        modules << frame[u"package"_s].toString();
    // In development, modules are full paths, so the bare file name is absent; in production only
    // bare names are sent, so it is present.
    QVERIFY2(modules.contains(QFileInfo(QCoreApplication::applicationFilePath()).fileName()) != paths,
             qPrintable(modules.join(u'\n')));
    QCOMPARE(modules.join(u'\n').contains(u'/'), paths);
}

// The outbox keeps the newest events only, in a folder and files no one else may read.
void TstCrashReporter::outboxKeepsTheNewestOwnerOnly()
{
    EnvelopeSink sink;
    QTemporaryDir dir;
    const QString outbox = dir.filePath(u"crash-reports"_s);
    qint64 now = 1'700'000'000'000;
    {
        SinkReporter earlier(sink, outbox);
        CrashReporter &reporter = earlier.reporter;
        // Each report comes 1000 ms after the previous one, so the outbox can tell older from
        // newer.
        reporter.setClock([&now] { return now; });
        // Two more reports than the capacity: with a capacity of, say, 5, seven are written and
        // "fatal 1" and "fatal 2" are dropped.
        for (int i = 1; i <= CrashReporter::outboxCapacity + 2; ++i) {
            now += 1000;
            reporter.report(QtFatalMsg, u"fatal %1"_s.arg(i));
        }
        QCOMPARE(waitingIn(outbox).size(), CrashReporter::outboxCapacity);
        QVERIFY(isOwnerOnly(outbox));
        for (const QString &name : waitingIn(outbox))
            QVERIFY2(isOwnerOnly(QDir(outbox).filePath(name)), qPrintable(name));

        // The file a crash would be written into is there from the start, owner-only too ...
        QVERIFY(reporter.installCrashHandlers());
        // The crash file exists before any crash, so the handler does not have to create it while
        // crashing.
        const QString crashFile = CrashHandler::file();
        QVERIFY(QFileInfo::exists(crashFile));
        QVERIFY(isOwnerOnly(crashFile));
    }
    // ... and gone with a run that ended without a crash.
    QVERIFY(!CrashHandler::isInstalled());
    QCOMPARE(QDir(outbox).entryList(QDir::Files).size(), CrashReporter::outboxCapacity);

    SinkReporter next(sink, outbox);
    next.reporter.sendPending();
    QTRY_COMPARE(sink.bodies.size(), CrashReporter::outboxCapacity);
    QStringList messages;
    for (int i = 0; i < sink.bodies.size(); ++i)
        messages << sink.event(i).value(u"message"_s).toObject().value(u"formatted"_s).toString();
    // Sorted on both sides because the order in which the outbox sends is not fixed.
    messages.sort();
    QStringList newest;
    for (int i = 3; i <= CrashReporter::outboxCapacity + 2; ++i)
        newest << u"fatal %1"_s.arg(i);
    newest.sort();
    QCOMPARE(messages, newest);
}

// The outbox goes out under the live events' limit: the same event once a
// minute. What is held back waits for a later start.
void TstCrashReporter::outboxGoesOutUnderTheRateLimit()
{
    EnvelopeSink sink;
    QTemporaryDir dir;
    const QString outbox = dir.filePath(u"crash-reports"_s);
    qint64 now = 1'700'000'000'000;
    {
        SinkReporter earlier(sink, outbox);
        CrashReporter &reporter = earlier.reporter;
        // Each report advances the clock by 1 ms, so all four fall within one minute and become
        // four files.
        reporter.setClock([&now] { return ++now; });
        for (int i = 0; i < 3; ++i)
            reporter.report(QtFatalMsg, u"the same crash"_s);
        reporter.report(QtFatalMsg, u"another crash"_s);
    }
    QCOMPARE(waitingIn(outbox).size(), 4);

    SinkReporter next(sink, outbox);
    CrashReporter &reporter = next.reporter;
    reporter.setClock([&now] { return now; });
    QSignalSpy sent(&reporter, &CrashReporter::sent);
    reporter.sendPending();
    // With the clock held still, one "the same crash" and the "another crash" go out; the other
    // two copies wait.
    QTRY_COMPARE(sent.size(), 2);
    QTRY_COMPARE(waitingIn(outbox).size(), 2);

    // A minute later, the next start sends one more of them.
    now += 60'000;
    reporter.sendPending();
    QTRY_COMPARE(sent.size(), 3);
    QTRY_COMPARE(waitingIn(outbox).size(), 1);
}

// A crash server that takes the post and never answers does not hold it for good.
void TstCrashReporter::postWithoutAnAnswerGivesUp()
{
    QTcpServer silent; // connections complete in the kernel's queue, nobody answers
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    const QString outbox = dir.filePath(u"crash-reports"_s);
    QNetworkAccessManager network;
    CrashReporter reporter(&network);
    reporter.init(u"http://key@127.0.0.1:%1/5"_s.arg(silent.serverPort()));
    reporter.setOutbox(outbox);
    // After 200 ms without an answer the post is given up and sent fires with false.
    reporter.setPostTimeout(200);
    QSignalSpy sent(&reporter, &CrashReporter::sent);
    QVERIFY(reporter.captureMessage(u"unanswered"_s));
    QVERIFY(sent.wait(5000));
    QVERIFY(!sent.first().at(1).toBool());

    // An outbox event stays for the next start.
    reporter.report(QtFatalMsg, u"waits"_s);
    reporter.sendPending();
    QVERIFY(sent.wait(5000));
    QVERIFY(!sent.last().at(1).toBool());
    // A failed outbox post leaves its file in place.
    QCOMPARE(waitingIn(outbox).size(), 1);
}

void TstCrashReporter::originReplacesTheDsnHost()
{
    EnvelopeSink sink;
    QNetworkAccessManager network;
    CrashReporter reporter(&network);
    // The origin is set before init() and still applies after it, replacing scheme, host and port
    // while keeping the DSN's path prefix; an empty URL brings back the DSN's own host.
    reporter.setOrigin(QUrl(u"http://127.0.0.1:%1"_s.arg(sink.port)));
    // Kept across init(): the DSN of the build kind points elsewhere.
    reporter.init(u"http://key@crash.example.invalid:9000/sub/5"_s);
    QCOMPARE(reporter.envelopeUrl().toString(), u"http://127.0.0.1:%1/sub/api/5/envelope/"_s.arg(sink.port));
    reporter.setOrigin({});
    QCOMPARE(reporter.envelopeUrl().toString(), u"http://crash.example.invalid:9000/sub/api/5/envelope/"_s);
}

// The lines backtrace_symbols_fd() writes, as the crash server's frames.
void TstCrashReporter::framesOfTheHandler_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QJsonObject>("frame");
    // A mangled symbol is kept as symbol and demangled into function; the package is everything
    // before the parenthesis.
    QTest::newRow("named") << QByteArray("/usr/lib/libstationcore.so(_ZN3Foo3barEv+0x1a)[0x7f0012345678]")
                           << QJsonObject{{u"instruction_addr"_s, u"0x7f0012345678"_s},
                                          {u"package"_s, u"/usr/lib/libstationcore.so"_s},
                                          {u"symbol"_s, u"_ZN3Foo3barEv"_s},
                                          {u"function"_s, u"Foo::bar()"_s}};
    // A bare offset gives neither symbol nor function.
    QTest::newRow("offset only") << QByteArray("/lib/x86_64-linux-gnu/libc.so.6(+0x3bfd0)[0x7f00aa]")
                                 << QJsonObject{{u"instruction_addr"_s, u"0x7f00aa"_s},
                                                {u"package"_s, u"/lib/x86_64-linux-gnu/libc.so.6"_s}};
    // A C name is the same as symbol and function; the space before the address is accepted.
    QTest::newRow("C symbol") << QByteArray("./station_master(main+0x10) [0x55aa]")
                              << QJsonObject{{u"instruction_addr"_s, u"0x55aa"_s},
                                             {u"package"_s, u"./station_master"_s},
                                             {u"symbol"_s, u"main"_s},
                                             {u"function"_s, u"main"_s}};
    QTest::newRow("address only") << QByteArray("[0x1234]")
                                  << QJsonObject{{u"instruction_addr"_s, u"0x1234"_s}};
    // A line that is not a frame yields an empty object.
    QTest::newRow("not a frame") << QByteArray("terminate called after throwing") << QJsonObject();
}

void TstCrashReporter::framesOfTheHandler()
{
    QFETCH(QByteArray, line);
    QFETCH(QJsonObject, frame);
    QCOMPARE(CrashOutbox::frame(line), frame);
}

void TstCrashReporter::rateCap()
{
    EnvelopeSink sink;
    QNetworkAccessManager network;
    CrashReporter reporter(&network);
    reporter.init(sink.dsn());
    qint64 now = 1'700'000'000'000;
    reporter.setClock([&] { return now; });

    // The same message once a minute.
    QVERIFY(reporter.captureMessage(u"again"_s));
    // 59 s after the first "again" it is refused; at 60 s it is accepted: two posts so far.
    now += 59'000;
    QVERIFY(!reporter.captureMessage(u"again"_s));
    now += 1'000;
    QVERIFY(reporter.captureMessage(u"again"_s));

    // Ten events a minute in all.
    now += 60'000;
    int sent = 0;
    // A fresh minute allows ten of the fifteen distinct messages.
    for (int i = 0; i < 15; ++i)
        sent += reporter.captureMessage(u"distinct %1"_s.arg(i)) ? 1 : 0;
    QCOMPARE(sent, 10);
    now += 60'000;
    // "distinct 14" was refused before and is accepted a minute later, for 2 + 10 + 1 = 13 posts.
    QVERIFY(reporter.captureMessage(u"distinct 14"_s));
    QTRY_COMPARE(sink.bodies.size(), 13);
}

STATION_TEST_MAIN(TstCrashReporter)
#include "tst_crash_reporter.moc"
