#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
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
class CrashReporter : public QObject
{
    Q_OBJECT

public:
    explicit CrashReporter(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~CrashReporter() override;

    // An empty or malformed DSN turns reporting off.
    void init(const QString &dsn, double tracesSampleRate = 1.0, double sampleRate = 1.0);
    [[nodiscard]] bool isEnabled() const { return m_dsn.has_value(); }
    [[nodiscard]] double tracesSampleRate() const { return m_tracesSampleRate; }

    void setRelease(const QString &release) { m_release = release; }
    void setEnvironment(const QString &environment) { m_environment = environment; }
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

    // Where an event that cannot be sent before the process ends (a fatal
    // message) waits for the next start.
    void setOutbox(const QString &folder) { m_outbox = folder; }
    [[nodiscard]] QString outbox() const { return m_outbox; }
    // Sends what the outbox holds, each file removed once delivered.
    void sendPending();
    // The clock of the rate limits (ms since the epoch); tests set their own.
    void setClock(std::function<qint64()> clock) { m_clock = std::move(clock); }

    // Reports the app's critical and fatal messages (uncaught errors) from
    // now on, whichever thread logs them.
    void installMessageHandler();

    // What the message handler does with a message of `type`: a critical one
    // is handed to the reporter's thread, a fatal one written to the outbox
    // at once (the process aborts before a post could leave).
    void report(QtMsgType type, const QString &message);

Q_SIGNALS:
    void sent(const QString &eventId, bool ok);

private:
    [[nodiscard]] QByteArray envelope(const QString &eventId, const QString &message,
                                      const QString &level) const;
    [[nodiscard]] bool withinRate(const QString &message);
    void post(const QString &eventId, const QByteArray &body, const QString &outboxFile = {});

    QNetworkAccessManager *m_network;
    std::optional<SentryDsn> m_dsn;
    double m_tracesSampleRate = 1.0;
    double m_sampleRate = 1.0;
    QString m_release;
    QString m_environment;
    QMap<QString, QString> m_tags;
    std::function<double()> m_random;
    std::function<qint64()> m_clock;
    QString m_outbox;
    // When each message was last sent, kept for a minute.
    QHash<QString, qint64> m_lastSent;
};
