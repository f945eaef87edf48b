#pragma once

#include <QByteArray>
#include <QMutex>
#include <QStringList>
#include <QtMessageHandler>

// Records the messages logged while it lives (of one category, when given) and
// puts the handler it replaced back when it goes, also when a check returns early.
class MessageLog
{
public:
    enum class Forward {
        None,       // the console stays quiet
        All,        // every message also reaches the handler it replaced
        AllButInfo, // all but info messages do
    };

    explicit MessageLog(QByteArray category = {}, Forward forward = Forward::None);
    ~MessageLog();
    MessageLog(const MessageLog &) = delete;
    MessageLog &operator=(const MessageLog &) = delete;

    [[nodiscard]] QStringList lines() const;
    [[nodiscard]] QString text() const { return lines().join(u'\n'); }
    void clear();

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QByteArray m_category;
    Forward m_forward;
    QtMessageHandler m_previous = nullptr;
    MessageLog *m_outer = nullptr;
    mutable QMutex m_mutex;
    QStringList m_lines;
};
