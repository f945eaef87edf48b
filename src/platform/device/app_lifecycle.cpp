/*
 * Turns a watched window's minimise and restore into the paused and resumed states, and emits a
 * signal only when the state really changes.
 */
#include "platform/device/app_lifecycle.h"

#include <QWindow>

AppLifecycle::AppLifecycle(QObject *parent) : QObject(parent) {}

void AppLifecycle::watchWindow(QWindow *window)
{
    if (m_window)
        disconnect(m_window, nullptr, this, nullptr);
    m_window = window;
    if (!window)
        return;
    // Restoring resumes only from Paused, so a state fed by hand, such as Hidden, is not
    // overwritten by a window event.
    connect(window, &QWindow::windowStateChanged, this, [this](Qt::WindowState windowState) {
        if (windowState == Qt::WindowMinimized)
            feed(State::Paused);
        else if (m_state == State::Paused)
            feed(State::Resumed);
    });
}

void AppLifecycle::feed(State state)
{
    // Feeding the current state again emits nothing. Inactive, Hidden and Detached change the
    // state without emitting a signal.
    if (m_state == state)
        return;
    m_state = state;
    if (state == State::Paused)
        Q_EMIT paused();
    else if (state == State::Resumed)
        Q_EMIT resumed();
}
