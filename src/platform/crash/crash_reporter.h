#pragma once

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

    // Sends one event; returns false when nothing was sent (no DSN, sampled out).
    bool captureMessage(const QString &message, const QString &level = QStringLiteral("error"));

    // Reports the app's critical and fatal messages (uncaught errors) from now on.
    void installMessageHandler();

Q_SIGNALS:
    void sent(const QString &eventId, bool ok);

private:
    [[nodiscard]] QByteArray envelope(const QString &eventId, const QString &message,
                                      const QString &level) const;

    QNetworkAccessManager *m_network;
    std::optional<SentryDsn> m_dsn;
    double m_tracesSampleRate = 1.0;
    double m_sampleRate = 1.0;
    QString m_release;
    QString m_environment;
    QMap<QString, QString> m_tags;
    std::function<double()> m_random;
};
