#include "platform/crash/crash_reporter.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QHttpServer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A crash server on loopback that keeps every envelope it receives.
struct EnvelopeSink
{
    QHttpServer server;
    quint16 port = 0;
    QList<QByteArray> bodies;
    QList<QByteArray> auth;
    QList<QString> paths;

    EnvelopeSink()
    {
        server.route(u"/api/<arg>/envelope/"_s, [this](const QString &, const QHttpServerRequest &request) {
            bodies.append(request.body());
            auth.append(request.value("X-Sentry-Auth"));
            paths.append(request.url().path());
            return QHttpServerResponse(QByteArray("{}"));
        });
        port = server.listen(QHostAddress::LocalHost, 0);
    }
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

constexpr auto kFatalProbe = "STATION_CRASH_FATAL_OUTBOX";

class TstCrashReporter : public QObject
{
    Q_OBJECT

public:
    TstCrashReporter()
    {
        // The child's side of the fatal test: a reporter with an outbox, then a fatal message.
        if (qEnvironmentVariableIsSet(kFatalProbe)) {
            auto *network = new QNetworkAccessManager;
            auto *reporter = new CrashReporter(network);
            reporter->init(qEnvironmentVariable("STATION_CRASH_DSN"));
            reporter->setOutbox(qEnvironmentVariable(kFatalProbe));
            reporter->installMessageHandler();
            qFatal("the last words");
        }
    }

private Q_SLOTS:
    void parsesDsn_data();
    void parsesDsn();
    void sendsEnvelopeWithTags();
    void tagsFollowTheUser();
    void sampleRateAndEmptyDsn();
    void criticalFromAWorkerThreadIsSentFromOurs();
    void fatalIsSentAtTheNextStart();
    void rateCap();
};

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
    reporter.init(sink.dsn(), 1.0);
    QCOMPARE(reporter.tracesSampleRate(), 1.0);
    reporter.setTag(u"user_id"_s, u"42"_s);
    QSignalSpy sent(&reporter, &CrashReporter::sent);
    QVERIFY(reporter.captureMessage(u"boom"_s));
    QVERIFY(sent.wait());
    QVERIFY(sent.first().at(1).toBool());

    QCOMPARE(sink.paths.value(0), u"/api/5/envelope/"_s);
    QVERIFY(sink.auth.value(0).contains("sentry_key=0123456789abcdef0123456789abcdef"));
    const QList<QByteArray> lines = sink.bodies.value(0).split('\n');
    const QJsonObject header = QJsonDocument::fromJson(lines.value(0)).object();
    QCOMPARE(header.value(u"dsn"_s).toString(), sink.dsn());
    const QJsonObject item = QJsonDocument::fromJson(lines.value(1)).object();
    QCOMPARE(item.value(u"type"_s).toString(), u"event"_s);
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
    reporter.setTag(u"user_name"_s, std::nullopt);
    QSignalSpy sent(&reporter, &CrashReporter::sent);
    reporter.captureMessage(u"second user"_s);
    QVERIFY(sent.wait());
    const QJsonObject tags = sink.event(0).value(u"tags"_s).toObject();
    QCOMPARE(tags.value(u"user_id"_s).toString(), u"2"_s);
    QVERIFY(!tags.contains(u"user_name"_s));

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
    reporter.init(QString());
    QVERIFY(!reporter.isEnabled());
    QVERIFY(!reporter.captureMessage(u"nowhere"_s));

    double draw = 0.7;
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
    std::unique_ptr<QThread> worker(QThread::create([] { qCritical("from a worker"); }));
    worker->start();
    QVERIFY(worker->wait(5000));
    QVERIFY(sent.wait());
    QCOMPARE(sink.event(0).value(u"message"_s).toObject().value(u"formatted"_s).toString(),
             u"from a worker"_s);
    QCOMPARE(sink.event(0).value(u"level"_s).toString(), u"error"_s);
}

// A fatal message aborts the process before a post could leave: the event
// waits in the outbox and goes out at the next start.
void TstCrashReporter::fatalIsSentAtTheNextStart()
{
    EnvelopeSink sink;
    QTemporaryDir dir;
    const QString outbox = dir.filePath(u"crash-reports"_s);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kFatalProbe), outbox);
    env.insert(u"STATION_CRASH_DSN"_s, sink.dsn());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QVERIFY(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0);
    QCOMPARE(QDir(outbox).entryList(QDir::Files).size(), 1);
    QVERIFY(sink.bodies.isEmpty());

    QNetworkAccessManager network;
    CrashReporter reporter(&network);
    reporter.init(sink.dsn());
    reporter.setOutbox(outbox);
    QSignalSpy sent(&reporter, &CrashReporter::sent);
    reporter.sendPending();
    QVERIFY(sent.wait());
    QCOMPARE(sink.event(0).value(u"message"_s).toObject().value(u"formatted"_s).toString(),
             u"the last words"_s);
    QCOMPARE(sink.event(0).value(u"level"_s).toString(), u"fatal"_s);
    QTRY_COMPARE(QDir(outbox).entryList(QDir::Files).size(), 0);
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
    now += 59'000;
    QVERIFY(!reporter.captureMessage(u"again"_s));
    now += 1'000;
    QVERIFY(reporter.captureMessage(u"again"_s));

    // Ten events a minute in all.
    now += 60'000;
    int sent = 0;
    for (int i = 0; i < 15; ++i)
        sent += reporter.captureMessage(u"distinct %1"_s.arg(i)) ? 1 : 0;
    QCOMPARE(sent, 10);
    now += 60'000;
    QVERIFY(reporter.captureMessage(u"distinct 14"_s));
    QTRY_COMPARE(sink.bodies.size(), 13);
}

STATION_TEST_MAIN(TstCrashReporter)
#include "tst_crash_reporter.moc"
