#include "platform/storage/secure_store.h"

#include <QDebug>
#include <QTimer>

#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcSecure, "station.secure")

SecureStore::SecureStore(const QString &service, QObject *parent) : QObject(parent), m_service(service)
{
    m_jobTimer.setSingleShot(true);
    connect(&m_jobTimer, &QTimer::timeout, this, &SecureStore::giveUpJob);
}

SecureStore::~SecureStore() = default;

void SecureStore::write(const QString &key, const QString &value, QObject *context, Callback callback)
{
    enqueue({Kind::Write, key, value, context, context != nullptr, std::move(callback)});
}

void SecureStore::read(const QString &key, QObject *context, Callback callback)
{
    enqueue({Kind::Read, key, {}, context, context != nullptr, std::move(callback)});
}

void SecureStore::remove(const QString &key, QObject *context, Callback callback)
{
    enqueue({Kind::Remove, key, {}, context, context != nullptr, std::move(callback)});
}

void SecureStore::enqueue(Op op)
{
    m_queue.enqueue(std::move(op));
    if (!m_running)
        startNext();
}

void SecureStore::startNext()
{
    if (m_queue.isEmpty()) {
        m_running = false;
        Q_EMIT idle();
        return;
    }
    m_running = true;
    const Op &op = m_queue.head();

    // Once protected storage failed, secrets are written and read in memory,
    // but removes still go to it too: a sign-out must not leave an old token
    // there for the next start. A keychain that never answers gets nothing.
    if (m_memoryOnly && (op.kind != Kind::Remove || m_unresponsive)) {
        // Answer on the next turn of the loop, as a real job would.
        QTimer::singleShot(0, this, [this] {
            const Op done = m_queue.dequeue();
            finish(done, runInMemory(done));
        });
        return;
    }

    QKeychain::Job *job = nullptr;
    switch (op.kind) {
    case Kind::Write: {
        auto *write = new QKeychain::WritePasswordJob(m_service, this);
        write->setTextData(op.value);
        job = write;
        break;
    }
    case Kind::Read:
        job = new QKeychain::ReadPasswordJob(m_service, this);
        break;
    case Kind::Remove:
        job = new QKeychain::DeletePasswordJob(m_service, this);
        break;
    }
    job->setKey(op.key);
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    connect(job, &QKeychain::Job::finished, this, [this](QKeychain::Job *finished) {
        m_jobTimer.stop();
        m_job = nullptr;
        const Op done = m_queue.dequeue();
        Result result;
        if (m_memoryOnly) {
            // A remove in memory-only mode: it succeeds in memory whatever the keychain said.
            if (finished->error() != QKeychain::NoError && finished->error() != QKeychain::EntryNotFound)
                qCWarning(lcSecure).noquote()
                    << "could not remove" << done.key << "from protected storage:" << finished->errorString();
            result = runInMemory(done);
            result.persisted =
                finished->error() == QKeychain::NoError || finished->error() == QKeychain::EntryNotFound;
            finish(done, result);
            return;
        }
        switch (finished->error()) {
        case QKeychain::NoError:
            result.ok = true;
            result.persisted = true;
            if (done.kind == Kind::Read)
                result.value = static_cast<QKeychain::ReadPasswordJob *>(finished)->textData();
            break;
        case QKeychain::EntryNotFound:
            // Nothing stored: an empty read, a delete with nothing to do.
            result.ok = done.kind != Kind::Write;
            result.persisted = result.ok;
            break;
        default:
            fallBackToMemory(u"error %1: %2"_s.arg(int(finished->error())).arg(finished->errorString()));
            result = runInMemory(done);
            break;
        }
        finish(done, result);
    });
    m_job = job;
    m_jobTimer.start(m_answerTimeoutMs);
    job->start();
}

void SecureStore::giveUpJob()
{
    QObject *job = m_job;
    if (!job)
        return;
    m_job = nullptr;
    // Its late answer is nobody's; it deletes itself when (if ever) it ends,
    // and does not go with the store while the keychain still holds it.
    job->disconnect(this);
    job->setParent(nullptr);
    m_unresponsive = true;
    fallBackToMemory(u"no answer within %1 ms"_s.arg(m_answerTimeoutMs));
    const Op done = m_queue.dequeue();
    finish(done, runInMemory(done));
}

void SecureStore::finish(const Op &op, const Result &result)
{
    if (op.callback && (!op.hasContext || op.context))
        op.callback(result);
    startNext();
}

SecureStore::Result SecureStore::runInMemory(const Op &op)
{
    Result result;
    result.ok = true;
    switch (op.kind) {
    case Kind::Write:
        m_memory.insert(op.key, op.value);
        break;
    case Kind::Read:
        if (m_memory.contains(op.key))
            result.value = m_memory.value(op.key);
        break;
    case Kind::Remove:
        m_memory.remove(op.key);
        break;
    }
    return result;
}

void SecureStore::fallBackToMemory(const QString &reason)
{
    if (m_memoryOnly)
        return;
    m_memoryOnly = true;
    qCWarning(lcSecure).noquote() << "protected storage unavailable (" << reason
                                  << "); secrets are kept in memory for this run only";
}
