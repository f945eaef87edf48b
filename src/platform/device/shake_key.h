#pragma once

#include <QKeyCombination>
#include <QObject>
#include <QPointer>

class QWindow;
class ShakeDetector;

// A desktop has no accelerometer: there a key chord on the app's window
// stands in for one shake of the phone. The chord goes through the shake
// detector, so its rules hold as for a real shake (only while it listens, and
// not within its debounce time). Development builds on a desktop only; the
// composition root decides.
class ShakeKey : public QObject
{
    Q_OBJECT

public:
    // No page uses it, and no text field takes it.
    static constexpr QKeyCombination chord{Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_D};

    explicit ShakeKey(ShakeDetector *detector, QObject *parent = nullptr);

    // Takes the chord on `window` from now on; nothing before.
    void watch(QWindow *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ShakeDetector *m_detector;
    QPointer<QWindow> m_window;
};
