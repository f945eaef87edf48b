/*
 * Captures Qt log messages while a MessageLog lives, through a static handler that finds the
 * newest log by an atomic pointer. Each log keeps the outer log and the handler it replaced, and
 * restores both when destroyed, so nested logs must end in reverse order.
 */
#include "support/message_log.h"

#include <QMutexLocker>

#include <atomic>

namespace {

std::atomic<MessageLog *> s_current = nullptr;

} // namespace

MessageLog::MessageLog(QByteArray category, Forward forward)
    : m_category(std::move(category)), m_forward(forward)
{
    m_outer = s_current.exchange(this);
    m_previous = qInstallMessageHandler(&MessageLog::handle);
}

MessageLog::~MessageLog()
{
    qInstallMessageHandler(m_previous);
    s_current = m_outer;
}

QStringList MessageLog::lines() const
{
    QMutexLocker lock(&m_mutex);
    return m_lines;
}

void MessageLog::clear()
{
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
}

void MessageLog::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    MessageLog *log = s_current;
    if (!log)
        return;
    // An empty category records every message; whether to forward is decided apart from this
    // filter.
    if (log->m_category.isEmpty() || log->m_category == context.category) {
        QMutexLocker lock(&log->m_mutex);
        log->m_lines.append(message);
    }
    const bool forward =
        log->m_forward == Forward::All || (log->m_forward == Forward::AllButInfo && type != QtInfoMsg);
    if (forward && log->m_previous)
        log->m_previous(type, context, message);
}
