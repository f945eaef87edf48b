#pragma once

#include <QHash>
#include <QLoggingCategory>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcSecure)

// Protected storage (Keychain, Secret Service) for secrets such as the session
// token. Jobs run one at a time in the order they were asked for, so a write
// followed at once by a delete can never finish the other way round. There is
// no plain-file fallback: when no protected storage can be had, secrets live
// in memory for this run only. A keychain that does not answer a job within
// `answerTimeoutMs` counts as none for the rest of the run (a read finds
// nothing), so that it cannot hold up whoever waits, start-up first.
class SecureStore : public QObject
{
    Q_OBJECT

public:
    struct Result
    {
        bool ok = false;
        // True when the secret reached protected storage (false in memory-only mode).
        bool persisted = false;
        std::optional<QString> value; // what a read found
        QString error;
    };
    using Callback = std::function<void(const Result &)>;
    static constexpr int defaultAnswerTimeoutMs = 5000;

    explicit SecureStore(const QString &service, QObject *parent = nullptr);
    ~SecureStore() override;

    // The callback runs only while `context` (if given) is alive.
    void write(const QString &key, const QString &value, QObject *context = nullptr, Callback callback = {});
    void read(const QString &key, QObject *context, Callback callback);
    void remove(const QString &key, QObject *context = nullptr, Callback callback = {});

    [[nodiscard]] QString service() const { return m_service; }
    [[nodiscard]] bool isMemoryOnly() const { return m_memoryOnly; }
    [[nodiscard]] bool isIdle() const { return !m_running && m_queue.isEmpty(); }
    [[nodiscard]] int answerTimeoutMs() const { return m_answerTimeoutMs; }
    void setAnswerTimeout(int ms) { m_answerTimeoutMs = ms; }
    // From now on writes and reads stay in memory; removes still go to
    // protected storage as well. What a failed keychain call leads to (and
    // how a test stands for one).
    void fallBackToMemory(const QString &reason);

Q_SIGNALS:
    void idle();

private:
    enum class Kind { Write, Read, Remove };
    struct Op
    {
        Kind kind;
        QString key;
        QString value;
        QPointer<QObject> context;
        bool hasContext = false;
        Callback callback;
    };

    void enqueue(Op op);
    void startNext();
    // The running job did not answer in time: it is left to end on its own.
    void giveUpJob();
    void finish(const Op &op, const Result &result);
    Result runInMemory(const Op &op);

    QString m_service;
    QQueue<Op> m_queue;
    bool m_running = false;
    bool m_memoryOnly = false;
    // The keychain never answered: not even removes go to it any more.
    bool m_unresponsive = false;
    int m_answerTimeoutMs = defaultAnswerTimeoutMs;
    QPointer<QObject> m_job;
    QTimer m_jobTimer;
    QHash<QString, QString> m_memory;
};
