#include "shake_key.h"

#include "platform/device/shake_detector.h"

#include <QKeyEvent>
#include <QWindow>

ShakeKey::ShakeKey(ShakeDetector *detector, QObject *parent) : QObject(parent), m_detector(detector) {}

void ShakeKey::watch(QWindow *window)
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool ShakeKey::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->keyCombination() != chord)
        return false;
    // Held down, the chord is still one shake.
    if (!key->isAutoRepeat())
        m_detector->shake();
    // Taken here: the focused field does not get it.
    return true;
}
