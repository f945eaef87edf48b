#pragma once

#include <QNetworkAccessManager>
#include <QStringList>

#include <type_traits>

// The app's network manager, keeping count of the requests it was asked for and of the replies that
// have finished (each heard in the same emission as whoever asked for it, so that once it is counted
// the asker has handled it).
class TestNetwork : public QNetworkAccessManager
{
    Q_OBJECT

public:
    explicit TestNetwork(QObject *parent = nullptr);

    [[nodiscard]] int started() const { return int(m_started.size()); }
    // The path of every request asked for, in order.
    [[nodiscard]] const QStringList &startedPaths() const { return m_started; }
    // The path of every reply that finished, in order.
    [[nodiscard]] const QStringList &finishedPaths() const { return m_finished; }
    [[nodiscard]] bool isIdle() const { return m_started.size() == m_finished.size(); }

    // Whether `action` starts no request. The app starts a request the moment it is asked for one,
    // so the count as the action returns is exact: nothing waits to see that nothing went out. An
    // action may be a wait of its own (for an answer to be handled), false when it timed out:
    //
    //     QVERIFY(app.startsNoRequest([&] { dialog->cancel(); }));
    //     QVERIFY(app.startsNoRequest([&] { return app.waitAnswered(listPath); }));
    template<class Action> [[nodiscard]] bool startsNoRequest(Action &&action)
    {
        const qsizetype before = m_started.size();
        if constexpr (std::is_same_v<std::invoke_result_t<Action>, bool>) {
            if (!action())
                return false;
        } else {
            action();
        }
        return noRequestSince(before);
    }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request,
                                 QIODevice *outgoingData) override;

private:
    // Whether no request was asked for after the first `count`; warns with those that were.
    [[nodiscard]] bool noRequestSince(qsizetype count) const;

    QStringList m_started;
    QStringList m_finished;
};
