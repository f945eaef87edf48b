#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class AppRoot;
class QQuickItem;

// The executable's own checks, run by CTest on the real binary:
//
//     station_master --self-test
//         loads the shell and its first page; fails on any QML warning.
//     station_master --self-test=sign-in --api-host http://127.0.0.1:PORT [--mobile N]
//         (development builds, against the stand-in server) signs in as a
//         station manager by taps and keys, stays on the dashboard while live
//         counters arrive, switches shop and signs out; fails on a step that
//         does not happen in time and on any QML warning.
//
// The process exits with 0 when the check passed, 1 when it failed.
class SelfTest : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        enum class Scenario { None, Load, SignIn };
        Scenario scenario = Scenario::None;
        QString apiHost;
        QString mobile = QStringLiteral("13800000001");

        [[nodiscard]] static Options fromArguments(const QStringList &arguments);
    };

    SelfTest(AppRoot &root, const Options &options, QObject *parent = nullptr);

private:
    // A step waits until `ready` holds, then runs `act` once.
    struct Step
    {
        QString what;
        std::function<bool()> ready;
        std::function<void()> act;
        int timeoutMs = 10000;
        // An optional step that does not come in time is passed over.
        bool optional = false;
    };

    void addSignInSteps();
    void poll();
    void finish(bool passed, const QString &why = {});

    [[nodiscard]] QQuickItem *topItem(const QString &name) const;
    [[nodiscard]] bool topRests() const;
    [[nodiscard]] bool canTap(const QString &name) const;
    void tap(const QString &name);
    void type(const QString &text);
    [[nodiscard]] QString topPage() const;

    AppRoot &m_root;
    Options m_options;
    QList<Step> m_steps;
    qsizetype m_current = 0;
    QElapsedTimer m_stepClock;
    QTimer m_poll;
    int m_countUpdates = 0;
    int m_countMark = 0;
};
