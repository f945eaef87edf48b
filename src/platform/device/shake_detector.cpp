#include "shake_detector.h"

#include <QAccelerometer>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTimer>

#include <cmath>

Q_LOGGING_CATEGORY(lcShake, "station.shake")

namespace {
// Milliseconds since the first call in the process, from one timer started on that call, so every
// detector shares one origin.
qint64 steadyMs()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}
} // namespace

ShakeDetector::ShakeDetector(QObject *parent) : QObject(parent), m_clock(steadyMs) {}

ShakeDetector::~ShakeDetector()
{
    stop();
}

void ShakeDetector::setClock(Clock clock)
{
    m_clock = clock ? std::move(clock) : Clock(steadyMs);
}

void ShakeDetector::start()
{
    if (m_listening)
        return;
    m_listening = true;
    m_count = 0;
    // Stamping the start as the last shake makes count() drop any shake within the debounce time
    // after start().
    m_lastShakeMs = m_clock();
    if (m_useSensor) {
        // Readings within the debounce time are ignored anyway: the sensor
        // backends load once it is over, not in the frame that started
        // listening (a page's first).
        if (m_sensor)
            startSensor();
        else
            QTimer::singleShot(m_debounceMs, this, [this] {
                if (m_listening)
                    startSensor();
            });
    }
    Q_EMIT listeningChanged();
}

void ShakeDetector::startSensor()
{
    if (!m_sensor) {
        m_sensor = new QAccelerometer(this);
        connect(m_sensor, &QAccelerometer::readingChanged, this, &ShakeDetector::readSensor);
    }
    // Phones without the sensor (and desktops) simply never shake.
    if (!m_sensor->isActive() && !m_sensor->start())
        qCDebug(lcShake) << "no accelerometer; shakes are not detected";
}

void ShakeDetector::stop()
{
    if (!m_listening)
        return;
    m_listening = false;
    if (m_sensor)
        m_sensor->stop();
    Q_EMIT listeningChanged();
}

void ShakeDetector::readSensor()
{
    if (const QAccelerometerReading *reading = m_sensor ? m_sensor->reading() : nullptr)
        feed(reading->x(), reading->y(), reading->z());
}

void ShakeDetector::feed(double x, double y, double z)
{
    if (!m_listening)
        return;
    const double gX = x / standardGravity;
    const double gY = y / standardGravity;
    const double gZ = z / standardGravity;
    // Example: a reading of (0, 0, 29.4) m/s² is about 3.0 g, over the default 2.7; a phone at
    // rest reads about 1 g.
    if (std::sqrt(gX * gX + gY * gY + gZ * gZ) > m_thresholdG)
        count();
}

void ShakeDetector::shake()
{
    if (m_listening)
        count();
}

void ShakeDetector::count()
{
    const qint64 now = m_clock();
    // With the defaults, a shake 300 ms after the last one is dropped, one at 1200 ms adds to the
    // count, and one at 4000 ms starts it again at 1.
    if (now - m_lastShakeMs < m_debounceMs)
        return;
    if (now - m_lastShakeMs > m_resetMs)
        m_count = 0;
    m_lastShakeMs = now;
    ++m_count;
    Q_EMIT shaken(m_count);
}
