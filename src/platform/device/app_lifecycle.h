#pragma once

#include <QObject>
#include <QPointer>

class QWindow;

// The app's life cycle as a phone reports it. On the desktop only minimising
// the watched window pauses the app and restoring it resumes it; losing focus
// changes nothing. Tests feed states with feed().
class AppLifecycle : public QObject
{
    Q_OBJECT

public:
    enum class State { Resumed, Inactive, Hidden, Paused, Detached };
    Q_ENUM(State)

    explicit AppLifecycle(QObject *parent = nullptr);

    // Follows the window's minimised state from now on.
    void watchWindow(QWindow *window);
    // Enters `state` as the platform would report it.
    void feed(State state);

    [[nodiscard]] State state() const { return m_state; }

Q_SIGNALS:
    void paused();
    // Entered the resumed state from any other state.
    void resumed();

private:
    QPointer<QWindow> m_window;
    State m_state = State::Resumed;
};
