#pragma once

#include <QObject>
#include <QQuickWindow>
#include <QtTest/QTest>

// Waits until `window` has drawn one more frame, so that items built since the last one are laid
// out and what a view starts after a frame has started; false when no frame comes.
inline bool waitForNextFrame(QQuickWindow *window, int timeoutMs = 5000)
{
    if (!window)
        return false;
    bool swapped = false;
    const auto connection =
        QObject::connect(window, &QQuickWindow::frameSwapped, [&swapped] { swapped = true; });
    window->update();
    const bool done = QTest::qWaitFor([&swapped] { return swapped; }, timeoutMs);
    QObject::disconnect(connection);
    return done;
}
