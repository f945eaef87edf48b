#pragma once

#include <QObject>
#include <QTimer>

// The white cover of a map page, lifted a while after the map is ready:
// `showMask` goes false once, `delayMs` after the first start(). A precise
// timer, since a coarse one may fire up to 5 % early and the page must wait
// the whole delay.
class MapMaskDelay : public QObject
{
    Q_OBJECT

public:
    explicit MapMaskDelay(int delayMs, QObject *parent = nullptr);

    [[nodiscard]] bool showMask() const { return m_showMask; }
    // Starts the wait unless it is running or the mask is already lifted.
    void start();

Q_SIGNALS:
    void changed();

private:
    bool m_showMask = true;
    QTimer m_timer;
};
