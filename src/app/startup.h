#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class AppContext;
class QThread;

// The image-format plugins, which Qt Quick asks one by one at its first
// picture (the first page's), loaded on a thread of its own while the
// services and the shell are built instead of on the GUI thread in the first
// page's frame. Qt shares and locks them, so the GUI thread only waits for
// what is not loaded yet. Built before anything else of the app; the
// destructor waits for the thread.
class StartUpPreload
{
public:
    StartUpPreload();
    ~StartUpPreload();
    StartUpPreload(const StartUpPreload &) = delete;
    StartUpPreload &operator=(const StartUpPreload &) = delete;

private:
    std::unique_ptr<QThread> m_thread;
};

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
