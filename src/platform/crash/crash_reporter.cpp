#include "crash_reporter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUuid>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCrash, "station.crash")

namespace {

CrashReporter *s_handlerOwner = nullptr;
QtMessageHandler s_previousHandler = nullptr;
// Per thread: a message logged while reporting one is not reported again.
thread_local bool s_reporting = false;

constexpr qint64 minuteMs = 60 * 1000;
constexpr int eventsPerMinute = 10;

void reportingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (s_previousHandler)
        s_previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));

    const bool ownCategory = context.category && qstrcmp(context.category, "station.crash") == 0;
    if (!s_handlerOwner || s_reporting || ownCategory || (type != QtCriticalMsg && type != QtFatalMsg))
        return;
    s_reporting = true;
    s_handlerOwner->report(type, message);
    s_reporting = false;
}

} // namespace

std::optional<SentryDsn> SentryDsn::parse(const QString &dsn)
{
    const QUrl url(dsn, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http"_s && url.scheme() != u"https"_s) || url.host().isEmpty() ||
        url.userName().isEmpty())
        return std::nullopt;
    QString path = url.path();
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString project = slash >= 0 ? path.mid(slash + 1) : QString();
    if (project.isEmpty())
        return std::nullopt;
    path.truncate(slash);

    SentryDsn parsed;
    parsed.publicKey = url.userName();
    parsed.projectId = project;
    parsed.text = dsn;
    QUrl endpoint;
    endpoint.setScheme(url.scheme());
    endpoint.setHost(url.host());
    endpoint.setPort(url.port());
    endpoint.setPath(path + u"/api/"_s + project + u"/envelope/"_s);
    parsed.envelopeUrl = endpoint;
    return parsed;
}

CrashReporter::CrashReporter(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_network(network),
      m_random([] { return QRandomGenerator::global()->generateDouble(); }),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{}

CrashReporter::~CrashReporter()
{
    if (s_handlerOwner == this) {
        qInstallMessageHandler(s_previousHandler);
        s_handlerOwner = nullptr;
    }
}

void CrashReporter::init(const QString &dsn, double tracesSampleRate, double sampleRate)
{
    m_dsn = SentryDsn::parse(dsn);
    m_tracesSampleRate = tracesSampleRate;
    m_sampleRate = sampleRate;
    if (!dsn.isEmpty() && !m_dsn)
        qCWarning(lcCrash) << "crash reporting is off: the DSN is not valid";
}

void CrashReporter::setTag(const QString &key, const std::optional<QString> &value)
{
    if (value)
        m_tags.insert(key, *value);
    else
        m_tags.remove(key);
}

void CrashReporter::clearTags()
{
    m_tags.clear();
}

bool CrashReporter::captureMessage(const QString &message, const QString &level)
{
    if (!m_dsn || !m_network || m_random() >= m_sampleRate || !withinRate(message))
        return false;
    const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
    post(eventId, envelope(eventId, message, level));
    return true;
}

bool CrashReporter::withinRate(const QString &message)
{
    const qint64 now = m_clock();
    // What is left are the messages sent in the last minute, each once: a
    // message is sent again only after a minute.
    m_lastSent.removeIf([now](const auto &entry) { return now - entry.value() >= minuteMs; });
    if (m_lastSent.contains(message) || m_lastSent.size() >= eventsPerMinute)
        return false;
    m_lastSent.insert(message, now);
    return true;
}

void CrashReporter::post(const QString &eventId, const QByteArray &body, const QString &outboxFile)
{
    QNetworkRequest request(m_dsn->envelopeUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-sentry-envelope"_s);
    request.setRawHeader("X-Sentry-Auth",
                         "Sentry sentry_version=7, sentry_client=station-master/1.0, sentry_key=" +
                             m_dsn->publicKey.toUtf8());
    QNetworkReply *reply = m_network->post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, eventId, outboxFile] {
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError;
        if (!ok)
            qCWarning(lcCrash) << "crash report not delivered:" << reply->errorString();
        else if (!outboxFile.isEmpty())
            QFile::remove(outboxFile);
        Q_EMIT sent(eventId, ok);
    });
}

void CrashReporter::report(QtMsgType type, const QString &message)
{
    if (type == QtFatalMsg) {
        // Written here and now, on whichever thread: abort() follows.
        if (!m_dsn || m_outbox.isEmpty() || !QDir().mkpath(m_outbox))
            return;
        const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
        QFile file(QDir(m_outbox).filePath(eventId + u".envelope"_s));
        if (file.open(QIODevice::WriteOnly))
            file.write(envelope(eventId, message, u"fatal"_s));
        return;
    }
    // The network manager and the limits live on the reporter's thread: called
    // there at once, queued from any other.
    QMetaObject::invokeMethod(this, [this, message] { captureMessage(message, u"error"_s); });
}

void CrashReporter::sendPending()
{
    if (!m_dsn || !m_network || m_outbox.isEmpty())
        return;
    const QDir outbox(m_outbox);
    for (const QFileInfo &entry : outbox.entryInfoList({u"*.envelope"_s}, QDir::Files, QDir::Time)) {
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        post(entry.completeBaseName(), file.readAll(), entry.filePath());
    }
}

void CrashReporter::installMessageHandler()
{
    s_handlerOwner = this;
    QtMessageHandler previous = qInstallMessageHandler(reportingHandler);
    if (previous != reportingHandler)
        s_previousHandler = previous;
}

QByteArray CrashReporter::envelope(const QString &eventId, const QString &message, const QString &level) const
{
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QJsonObject header{{u"event_id"_s, eventId}, {u"dsn"_s, m_dsn->text}, {u"sent_at"_s, now}};

    QJsonObject tags;
    for (auto it = m_tags.cbegin(); it != m_tags.cend(); ++it)
        tags.insert(it.key(), it.value());
    QJsonObject event{{u"event_id"_s, eventId},
                      {u"timestamp"_s, now},
                      {u"platform"_s, u"native"_s},
                      {u"level"_s, level},
                      {u"logger"_s, u"station"_s},
                      {u"message"_s, QJsonObject{{u"formatted"_s, message}}},
                      {u"tags"_s, tags}};
    if (!m_release.isEmpty())
        event.insert(u"release"_s, m_release);
    if (!m_environment.isEmpty())
        event.insert(u"environment"_s, m_environment);

    const QByteArray payload = QJsonDocument(event).toJson(QJsonDocument::Compact);
    const QJsonObject itemHeader{{u"type"_s, u"event"_s}, {u"length"_s, payload.size()}};
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' +
           QJsonDocument(itemHeader).toJson(QJsonDocument::Compact) + '\n' + payload + '\n';
}
