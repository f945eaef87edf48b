#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QAccelerometer;

// Counts shakes of the phone from accelerometer readings. A reading is a shake
// when its magnitude exceeds the threshold (in g); readings within the debounce
// time of the last shake, or of the start, are ignored, and the count starts
// again after a quiet spell. Every counted shake fires shaken().
//
// The sensor feeds readings while listening; tests feed them with feed() and
// drive time with setClock().
class ShakeDetector : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the composition root")
    Q_PROPERTY(bool listening READ isListening NOTIFY listeningChanged)

public:
    static constexpr double standardGravity = 9.80665;
    static constexpr double defaultThresholdG = 2.7;
    static constexpr int defaultDebounceMs = 500;
    static constexpr int defaultResetMs = 3000;

    using Clock = std::function<qint64()>;

    explicit ShakeDetector(QObject *parent = nullptr);
    ~ShakeDetector() override;

    // Milliseconds of a monotonic clock; the default is the process's steady clock.
    void setClock(Clock clock);
    // Whether start() opens the accelerometer; off in tests that feed readings.
    void setUseSensor(bool use) { m_useSensor = use; }

    void setThresholdG(double threshold) { m_thresholdG = threshold; }
    void setDebounceMs(int ms) { m_debounceMs = ms; }
    void setResetMs(int ms) { m_resetMs = ms; }

    // Starts listening (and the debounce time); a second start changes nothing.
    void start();
    void stop();
    [[nodiscard]] bool isListening() const { return m_listening; }
    [[nodiscard]] int shakeCount() const { return m_count; }

    // One reading in m/s² per axis, gravity included. Ignored while not listening.
    void feed(double x, double y, double z);
    // A shake that comes by other means than the sensor (a desktop's stand-in
    // for it): counted, or ignored, as a reading over the threshold would be.
    void shake();

Q_SIGNALS:
    void shaken(int count);
    void listeningChanged();

private:
    void count();
    void startSensor();
    void readSensor();

    Clock m_clock;
    QPointer<QAccelerometer> m_sensor;
    bool m_useSensor = true;
    bool m_listening = false;
    double m_thresholdG = defaultThresholdG;
    int m_debounceMs = defaultDebounceMs;
    int m_resetMs = defaultResetMs;
    qint64 m_lastShakeMs = 0;
    int m_count = 0;
};
