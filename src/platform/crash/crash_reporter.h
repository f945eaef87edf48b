#pragma once

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;

// The parts of a crash-report DSN: "<scheme>://<key>@<host>[:port]/<path>/<project>".
struct SentryDsn
{
    QString publicKey;
    QUrl envelopeUrl; // <scheme>://<host>[:port]/<path>/api/<project>/envelope/
    QString projectId;
    QString text;

    [[nodiscard]] static std::optional<SentryDsn> parse(const QString &dsn);
};

// A small client of the crash server's envelope protocol: events with the
// scope's tags, sent over the app's network manager. Without a DSN it is inert.
//
// What cannot be sent before the process ends (a fatal message, a crash)
// waits in the outbox, an owner-only folder that keeps the newest
// `outboxCapacity` events, and goes out at the next start under the same
// rate limit as live events.
class CrashReporter : public QObject
{
    Q_OBJECT

public:
    static constexpr int outboxCapacity = 10;
    // The environment of a development build's events: only they keep an
    // exception's whole text and the paths of its modules.
    static constexpr QLatin1StringView developmentEnvironment{"development"};
    static constexpr int defaultPostTimeoutMs = 30 * 1000;

    explicit CrashReporter(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~CrashReporter() override;

    // An empty or malformed DSN turns reporting off.
    void init(const QString &dsn, double tracesSampleRate = 1.0, double sampleRate = 1.0);
    [[nodiscard]] bool isEnabled() const { return m_dsn.has_value(); }
    [[nodiscard]] double tracesSampleRate() const { return m_tracesSampleRate; }
    // Where events are posted now (empty when reporting is off).
    [[nodiscard]] QUrl envelopeUrl() const;
    // Posts to this scheme, host and port instead of the DSN's, from now on
    // and across init() (a development build follows the stand-in it talks
    // to); an empty URL goes back to the DSN's own.
    void setOrigin(const QUrl &origin);

    void setRelease(const QString &release);
    void setEnvironment(const QString &environment);
    // Draws a number in [0, 1); events are sent when it is below the sample rate.
    void setRandomSource(std::function<double()> source) { m_random = std::move(source); }

    // A tag with no value is removed, so a report never mixes two users.
    void setTag(const QString &key, const std::optional<QString> &value);
    void clearTags();
    [[nodiscard]] QMap<QString, QString> tags() const { return m_tags; }

    // Sends one event; returns false when nothing was sent (no DSN, sampled
    // out, or over the rate: the same message once a minute, ten events a
    // minute in all). Call on the reporter's thread.
    bool captureMessage(const QString &message, const QString &level = QStringLiteral("error"));

    void setOutbox(const QString &folder) { m_outbox = folder; }
    [[nodiscard]] QString outbox() const { return m_outbox; }
    // Sends what the outbox holds (the oldest first, as the rate allows), each
    // file removed once delivered; an event over the rate waits for a later start.
    void sendPending();
    // The clock of the rate limits and of the outbox's order (ms since the
    // epoch); tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }
    // A post that has no answer after this long is given up (and an outbox
    // event stays for the next start).
    void setPostTimeout(int ms) { m_postTimeoutMs = ms; }

    // Reports the app's critical and fatal messages (uncaught errors) from
    // now on, whichever thread logs them.
    void installMessageHandler();
    // Writes a crash of this process (a fatal signal, an uncaught exception)
    // into the outbox from now on; false when the outbox cannot be written
    // or another reporter has done so already.
    bool installCrashHandlers();

    // What the message handler does with a message of `type`: a critical one
    // is handed to the reporter's thread, a fatal one written to the outbox
    // at once (the process aborts before a post could leave).
    void report(QtMsgType type, const QString &message);

Q_SIGNALS:
    void sent(const QString &eventId, bool ok);

private:
    // The fields every event carries.
    [[nodiscard]] QJsonObject baseEvent(const QString &eventId, const QString &level) const;
    [[nodiscard]] QByteArray envelope(const QString &eventId, const QJsonObject &event) const;
    [[nodiscard]] bool withinRate(const QString &key);
    void post(const QString &eventId, const QByteArray &body, const QString &outboxFile = {});
    // Creates the outbox owner-only; false when it cannot be had.
    bool prepareOutbox() const;
    // Removes what an ended run left empty and all but the newest events.
    void pruneOutbox() const;
    [[nodiscard]] QString outboxFileName(const QString &eventId) const;
    // The head the crash handlers write before a crash's details.
    void updateCrashHead();
    void updateEndpoint();

    QNetworkAccessManager *m_network;
    std::optional<SentryDsn> m_dsn;
    QUrl m_origin;
    double m_tracesSampleRate = 1.0;
    double m_sampleRate = 1.0;
    QString m_release;
    QString m_environment;
    QMap<QString, QString> m_tags;
    std::function<double()> m_random;
    std::function<qint64()> m_clock;
    QString m_outbox;
    int m_postTimeoutMs = defaultPostTimeoutMs;
    bool m_crashHandlersInstalled = false;
    // The id of the event a crash of this run would write.
    QString m_crashEventId;
    // When each message was last sent, kept for a minute.
    QHash<QString, qint64> m_lastSent;
};
