/*
 * Sends error and crash events to a crash server as envelopes over the app's network manager, and
 * keeps events that cannot be posted before the process ends in an outbox folder. Live messages go
 * through captureMessage(), which samples them, rate-limits them and posts them. A fatal message
 * is written straight to the outbox by report(), and installCrashHandlers() hands the crash
 * handlers a file name and a prebuilt head for a crash. At the next start, sendPending() reads
 * those files, trims them and posts them, and removes each file once it is delivered. Setters that
 * change the scope rebuild the crash head.
 */
#include "crash_reporter.h"

#include "platform/crash/crash_handler.h"
#include "platform/crash/crash_outbox.h"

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
#include <QTimer>
#include <QUuid>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcCrash, "station.crash")

namespace {

// The reporter whose installMessageHandler() ran last; the destructor clears it only if it is
// still the owner.
CrashReporter *s_handlerOwner = nullptr;
// The handler that was in place before ours; every message is still passed to it, so the log
// output does not change.
QtMessageHandler s_previousHandler = nullptr;
// Per thread: a message logged while reporting one is not reported again.
thread_local bool s_reporting = false;

// Rate limit: one send per distinct key per minute, and at most this many keys in the window.
constexpr qint64 minuteMs = 60 * 1000;
constexpr int eventsPerMinute = 10;
constexpr auto outboxSuffix = ".envelope";
// The outbox and each file in it are readable and writable by the owner only.
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

void reportingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Forwarding comes first, so the message is logged even when it is then reported.
    if (s_previousHandler)
        s_previousHandler(type, context, message);
    else
        fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));

    // The reporter's own category is skipped, so a critical message it logs cannot feed back into
    // another report.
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
    // When the DSN has no port, port() is -1, which leaves the endpoint without a port.
    endpoint.setPort(url.port());
    endpoint.setPath(u"%1/api/%2/envelope/"_s.arg(path, project));
    parsed.envelopeUrl = endpoint;
    return parsed;
}

CrashReporter::CrashReporter(QNetworkAccessManager *network, QObject *parent)
    : QObject(parent), m_network(network),
      m_random([] { return QRandomGenerator::global()->generateDouble(); }),
      m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{}

// The previous handler is restored only if this reporter still owns the message handler, so a
// newer owner's handler stays in place.
CrashReporter::~CrashReporter()
{
    if (s_handlerOwner == this) {
        qInstallMessageHandler(s_previousHandler);
        s_handlerOwner = nullptr;
    }
    if (m_crashHandlersInstalled)
        CrashHandler::uninstall();
}

void CrashReporter::init(const QString &dsn, double tracesSampleRate, double sampleRate)
{
    m_dsn = SentryDsn::parse(dsn);
    m_tracesSampleRate = tracesSampleRate;
    m_sampleRate = sampleRate;
    if (!dsn.isEmpty() && !m_dsn)
        qCWarning(lcCrash) << "crash reporting is off: the DSN is not valid";
    // Both follow-ups are needed: init() replaces m_dsn, which drops any origin override and
    // changes what a crash head holds.
    updateEndpoint();
    updateCrashHead();
}

QUrl CrashReporter::envelopeUrl() const
{
    return m_dsn ? m_dsn->envelopeUrl : QUrl();
}

void CrashReporter::setOrigin(const QUrl &origin)
{
    m_origin = origin;
    updateEndpoint();
}

// The DSN text is parsed again, so an origin that was set and then cleared returns the endpoint to
// the DSN's own URL. An empty origin is invalid and takes that path.
void CrashReporter::updateEndpoint()
{
    if (!m_dsn)
        return;
    const std::optional<SentryDsn> own = SentryDsn::parse(m_dsn->text);
    m_dsn->envelopeUrl = own ? own->envelopeUrl : QUrl();
    if (m_origin.isValid() && !m_origin.host().isEmpty()) {
        m_dsn->envelopeUrl.setScheme(m_origin.scheme());
        m_dsn->envelopeUrl.setHost(m_origin.host());
        m_dsn->envelopeUrl.setPort(m_origin.port());
    }
}

void CrashReporter::setRelease(const QString &release)
{
    m_release = release;
    updateCrashHead();
}

void CrashReporter::setEnvironment(const QString &environment)
{
    m_environment = environment;
    updateCrashHead();
}

void CrashReporter::setTag(const QString &key, const std::optional<QString> &value)
{
    if (value)
        m_tags.insert(key, *value);
    else
        m_tags.remove(key);
    updateCrashHead();
}

void CrashReporter::clearTags()
{
    m_tags.clear();
    updateCrashHead();
}

bool CrashReporter::captureMessage(const QString &message, const QString &level)
{
    // The sample is drawn before the rate check, so a sampled-out message uses no rate slot. With
    // a rate of 1.0 every draw passes, and with 0 none does.
    if (!m_dsn || !m_network || m_random() >= m_sampleRate || !withinRate(message))
        return false;
    const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
    QJsonObject event = baseEvent(eventId, level);
    event.insert(u"message"_s, QJsonObject{{u"formatted"_s, message}});
    post(eventId, envelope(eventId, event));
    return true;
}

// Example: a key sent at t=0 is refused at t=59999 and accepted again at t=60000, when its entry
// has been removed. Ten other keys inside one minute block every new key until one of them
// expires.
bool CrashReporter::withinRate(const QString &key)
{
    const qint64 now = m_clock();
    // What is left are the events sent in the last minute, each once: an
    // event is sent again only after a minute.
    m_lastSent.removeIf([now](const auto &entry) { return now - entry.value() >= minuteMs; });
    if (m_lastSent.contains(key) || m_lastSent.size() >= eventsPerMinute)
        return false;
    m_lastSent.insert(key, now);
    return true;
}

// Requires m_dsn to be set; callers check it first. The outbox file, if any, is removed only when
// delivery succeeds; otherwise it waits for a later sendPending().
void CrashReporter::post(const QString &eventId, const QByteArray &body, const QString &outboxFile)
{
    QNetworkRequest request(m_dsn->envelopeUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-sentry-envelope"_s);
    request.setRawHeader("X-Sentry-Auth",
                         "Sentry sentry_version=7, sentry_client=station-master/1.0, sentry_key=" +
                             m_dsn->publicKey.toUtf8());
    QNetworkReply *reply = m_network->post(request, body);
    // The timer is a child of the reply, so it is deleted with the reply. When it fires, abort()
    // finishes the reply with an error, and the timer is then no longer active; that is how a
    // timeout is told apart from other errors.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(m_postTimeoutMs);
    connect(reply, &QNetworkReply::finished, this, [this, reply, deadline, eventId, outboxFile] {
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError;
        if (!ok && !deadline->isActive())
            qCWarning(lcCrash) << "crash report not delivered: no answer in" << m_postTimeoutMs << "ms";
        else if (!ok)
            qCWarning(lcCrash) << "crash report not delivered:" << reply->errorString();
        else if (!outboxFile.isEmpty())
            QFile::remove(outboxFile);
        deadline->stop();
        Q_EMIT sent(eventId, ok);
    });
}

void CrashReporter::report(QtMsgType type, const QString &message)
{
    if (type == QtFatalMsg) {
        // Written here and now, on whichever thread: abort() follows.
        if (!m_dsn || !prepareOutbox())
            return;
        // The file is opened with NewOnly, so an existing outbox file is never overwritten. The
        // crash handler is marked only when the whole envelope was written and flushed.
        const QString eventId = QUuid::createUuid().toString(QUuid::Id128);
        QJsonObject event = baseEvent(eventId, u"fatal"_s);
        event.insert(u"message"_s, QJsonObject{{u"formatted"_s, message}});
        QFile file(QDir(m_outbox).filePath(outboxFileName(eventId)));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly) &&
            file.write(envelope(eventId, event)) > 0 && file.flush()) {
            // The abort that follows is this message's, not a crash of its own.
            CrashHandler::markReported();
        }
        // Pruning keeps the folder within outboxCapacity even when many fatal messages are
        // written.
        pruneOutbox();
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
    pruneOutbox();
    // Oldest first: their names start with the time they were written.
    const QDir outbox(m_outbox);
    // The file this run's crash handler writes to belongs to a live process, so it is neither sent
    // nor pruned.
    const QString own = CrashHandler::file();
    for (const QFileInfo &entry :
         outbox.entryInfoList({u"*"_s + QLatin1StringView(outboxSuffix)}, QDir::Files, QDir::Name)) {
        if (entry.filePath() == own)
            continue;
        QFile file(entry.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        std::optional<CrashOutbox::Event> pending = CrashOutbox::read(file.readAll());
        if (!pending) {
            qCWarning(lcCrash) << "dropping an unreadable crash report" << entry.fileName();
            file.remove();
            continue;
        }
        // Only a development build's event keeps the whole exception text and the paths.
        if (pending->event.value(u"environment"_s).toString() != developmentEnvironment)
            pending->event = CrashOutbox::trimmed(pending->event);
        // The rate key is the event's summary, so several outbox files holding the same crash send
        // only the first within a minute. The others stay on disk.
        if (!withinRate(CrashOutbox::summary(pending->event)))
            continue;
        post(pending->eventId, envelope(pending->eventId, pending->event), entry.filePath());
    }
}

bool CrashReporter::prepareOutbox() const
{
    if (m_outbox.isEmpty() || !QDir().mkpath(m_outbox))
        return false;
    // The owner's execute bit is needed to enter the folder and list or open its files.
    return QFile::setPermissions(m_outbox, ownerOnly | QFileDevice::ExeOwner);
}

// Example: with twelve non-empty files, the ten newest are kept and the two oldest are removed.
// Empty files are removed whatever their age and do not count toward the ten.
void CrashReporter::pruneOutbox() const
{
    const QDir outbox(m_outbox);
    const QString own = CrashHandler::file();
    int kept = 0;
    // Newest first: their names start with the time they were written.
    for (const QFileInfo &entry : outbox.entryInfoList({u"*"_s + QLatin1StringView(outboxSuffix)},
                                                       QDir::Files, QDir::Name | QDir::Reversed)) {
        if (entry.filePath() == own)
            continue;
        // Empty: opened for a crash by a run that ended without one.
        if (entry.size() == 0 || kept >= outboxCapacity)
            QFile::remove(entry.filePath());
        else
            ++kept;
    }
}

QString CrashReporter::outboxFileName(const QString &eventId) const
{
    // The millisecond clock is zero-padded to 13 digits, so name order is time order. For example,
    // a clock of 5 gives "0000000000005-<id>.envelope".
    return u"%1-%2"_s.arg(m_clock(), 13, 10, QChar(u'0')).arg(eventId) + QLatin1StringView(outboxSuffix);
}

bool CrashReporter::installCrashHandlers()
{
    if (m_crashHandlersInstalled)
        return true;
    if (!prepareOutbox())
        return false;
    pruneOutbox();
    // The id is chosen now, so the crash file's name and the head written into it name the same
    // event.
    m_crashEventId = QUuid::createUuid().toString(QUuid::Id128);
    if (!CrashHandler::install(QDir(m_outbox).filePath(outboxFileName(m_crashEventId)))) {
        qCWarning(lcCrash) << "crashes are not recorded: the outbox cannot be written or another reporter "
                              "records them";
        return false;
    }
    m_crashHandlersInstalled = true;
    // This runs after the flag is set, because updateCrashHead() does nothing until the handlers
    // are installed.
    updateCrashHead();
    return true;
}

void CrashReporter::updateCrashHead()
{
    if (!m_crashHandlersInstalled)
        return;
    if (!m_dsn) {
        // Without a DSN, the handler is given an empty head, so a later crash is not written with
        // a stale server.
        CrashHandler::setHead({});
        return;
    }
    // The event without its time and its exception, which the handler adds,
    // nor its closing brace.
    QJsonObject event = baseEvent(m_crashEventId, u"fatal"_s);
    event.remove(u"timestamp"_s);
    QByteArray payload = QJsonDocument(event).toJson(QJsonDocument::Compact);
    payload.chop(1);
    // Unlike envelope(), the item header has no length, because the crash's details are not known
    // until the handler writes them.
    const QJsonObject header{{u"event_id"_s, m_crashEventId}, {u"dsn"_s, m_dsn->text}};
    const QByteArray head =
        QJsonDocument(header).toJson(QJsonDocument::Compact) + "\n" +
        QJsonDocument(QJsonObject{{u"type"_s, u"event"_s}}).toJson(QJsonDocument::Compact) + "\n" + payload;
    if (!CrashHandler::setHead(head))
        qCWarning(lcCrash) << "the crash report head is too long; a crash is reported with the tags before";
}

void CrashReporter::installMessageHandler()
{
    s_handlerOwner = this;
    QtMessageHandler previous = qInstallMessageHandler(reportingHandler);
    // Installing twice would otherwise store reportingHandler as its own predecessor, and
    // forwarding would then recurse without end.
    if (previous != reportingHandler)
        s_previousHandler = previous;
}

QJsonObject CrashReporter::baseEvent(const QString &eventId, const QString &level) const
{
    QJsonObject tags;
    for (auto it = m_tags.cbegin(); it != m_tags.cend(); ++it)
        tags.insert(it.key(), it.value());
    QJsonObject event{{u"event_id"_s, eventId},
                      {u"timestamp"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
                      {u"platform"_s, u"native"_s},
                      {u"level"_s, level},
                      {u"logger"_s, u"station"_s},
                      {u"tags"_s, tags}};
    // An empty release or environment is left out. An event without an environment is never
    // developmentEnvironment, so sendPending() trims it.
    if (!m_release.isEmpty())
        event.insert(u"release"_s, m_release);
    if (!m_environment.isEmpty())
        event.insert(u"environment"_s, m_environment);
    return event;
}

// Produces three newline-ended lines: the envelope header, the item header with the payload's byte
// length, and the compact event. Requires m_dsn to be set.
QByteArray CrashReporter::envelope(const QString &eventId, const QJsonObject &event) const
{
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    const QJsonObject header{{u"event_id"_s, eventId}, {u"dsn"_s, m_dsn->text}, {u"sent_at"_s, now}};
    const QByteArray payload = QJsonDocument(event).toJson(QJsonDocument::Compact);
    const QJsonObject itemHeader{{u"type"_s, u"event"_s}, {u"length"_s, payload.size()}};
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' +
           QJsonDocument(itemHeader).toJson(QJsonDocument::Compact) + '\n' + payload + '\n';
}
