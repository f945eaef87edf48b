#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <functional>

// A damped spring released at 0 with no velocity and pulled towards 1.
class SpringSimulation
{
public:
    SpringSimulation(double mass, double stiffness, double dampingRatio);

    // Position after t seconds.
    [[nodiscard]] double x(double t) const;

private:
    double m_decay;  // ζω₀
    double m_omegaD; // ω_d
};

// The spring read as an easing curve over progress 0..1, corrected to end exactly
// at 1; it overshoots on the way (about 1.047 near 0.53).
class CurveSpring
{
public:
    explicit CurveSpring(SpringSimulation spring);

    [[nodiscard]] double transform(double t) const;

private:
    SpringSimulation m_spring;
    double m_endError;
};

// The press animation of ScaleTap.qml: shrink while pressed, overshoot on
// release, settle back. Each step runs from the scale shown now to a target over
// a duration, shaped by the shared spring curve; a new step abandons the running
// one and whatever was to follow it. The view calls advance() once per frame.
class ScaleTapState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal scale READ scale NOTIFY scaleChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)

public:
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    static constexpr int pressMs = 120;
    static constexpr qreal pressScale = 0.85;
    static constexpr int releaseMs = 200;
    static constexpr qreal releaseScale = 1.08;
    static constexpr int settleMs = 300;
    static constexpr int cancelMs = 120;

    explicit ScaleTapState(QObject *parent = nullptr);

    [[nodiscard]] static const CurveSpring &defaultCurve();

    [[nodiscard]] qreal scale() const { return m_scale; }
    [[nodiscard]] bool running() const { return m_running; }
    void setClock(Clock clock) { m_clock = std::move(clock); }

    Q_INVOKABLE void press();
    Q_INVOKABLE void release();
    Q_INVOKABLE void cancel();
    // One frame: the scale for the clock's time now; ends the step at its duration.
    Q_INVOKABLE void advance();

    // One step; `then` runs when it reaches its end, unless another step replaced it.
    void anim(int durationMs, qreal target, std::function<void()> then = {});

Q_SIGNALS:
    void scaleChanged();
    void runningChanged();

private:
    void setScale(qreal scale);
    void setRunning(bool running);

    Clock m_clock;
    qreal m_scale = 1.0;
    bool m_running = false;
    qreal m_from = 1.0;
    qreal m_target = 1.0;
    int m_duration = 0;
    qint64 m_startedAt = 0;
    std::function<void()> m_then;
};
