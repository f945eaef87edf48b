#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class AppContext;

// The start-up sequence. Each step finishes before the next begins, except
// the audio session and push, which are started and not waited for, and the
// read of the stored session's token, which goes on while the shell is built
// (the splash decides once it is done). The log of step names lets a test
// check the order.
class StartUp : public QObject
{
    Q_OBJECT

public:
    using Done = std::function<void()>;
    using Step = std::function<void(Done)>;

    explicit StartUp(AppContext &context, QObject *parent = nullptr);

    // Runs the sequence; `startShell` opens the window once everything is up.
    void run(std::function<void()> startShell);

    [[nodiscard]] QStringList log() const { return m_log; }

Q_SIGNALS:
    void finished();

private:
    void runFrom(qsizetype index);
    void addStep(const QString &name, Step step);

    struct NamedStep
    {
        QString name;
        Step step;
    };

    AppContext &m_context;
    QList<NamedStep> m_steps;
    QStringList m_log;
};
