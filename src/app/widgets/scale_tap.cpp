/*
 * Animates a tap's scale through timed steps, each eased by a spring curve that overshoots and
 * then lands on its target. press, release and cancel each start a step through anim. anim records
 * the start scale, the target, the duration and the clock reading. advance is called once per
 * frame: it turns the elapsed time into the scale and, once the step is done, runs the step queued
 * to follow it.
 */
#include "app/widgets/scale_tap.h"

#include <QElapsedTimer>

#include <cmath>

SpringSimulation::SpringSimulation(double mass, double stiffness, double dampingRatio)
{
    // dampingRatio must stay below 1, or the square root for m_omegaD gives zero or NaN.
    const double omega0 = std::sqrt(stiffness / mass);
    m_decay = dampingRatio * omega0;
    m_omegaD = omega0 * std::sqrt(1 - dampingRatio * dampingRatio);
}

double SpringSimulation::x(double t) const
{
    // With the default spring (1, 70, 0.7), m_decay ≈ 5.86, m_omegaD ≈ 5.98 and x(1) ≈ 0.9981.
    return 1 -
           std::exp(-m_decay * t) * (std::cos(m_omegaD * t) + m_decay / m_omegaD * std::sin(m_omegaD * t));
}

CurveSpring::CurveSpring(SpringSimulation spring) : m_spring(spring), m_endError(1 - spring.x(1)) {}

double CurveSpring::transform(double t) const
{
    // Adding t times the gap left at t = 1 keeps 0 at 0 and lifts 1 to exactly 1, so a finished
    // step shows its target.
    return m_spring.x(t) + t * m_endError;
}

ScaleTapState::ScaleTapState(QObject *parent) : QObject(parent)
{
    // The timer is held through a shared_ptr, so every copy of the lambda reads the same started
    // timer.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    m_clock = [timer] { return timer->elapsed(); };
}

const CurveSpring &ScaleTapState::defaultCurve()
{
    static const CurveSpring curve(SpringSimulation(1, 70, 0.7));
    return curve;
}

void ScaleTapState::press()
{
    anim(pressMs, pressScale);
}

void ScaleTapState::release()
{
    anim(releaseMs, releaseScale, [this] { anim(settleMs, 1.0); });
}

void ScaleTapState::cancel()
{
    anim(cancelMs, 1.0);
}

void ScaleTapState::anim(int durationMs, qreal target, std::function<void()> then)
{
    m_from = m_scale;
    m_target = target;
    // The duration is at least 1 ms, so advance never divides by zero.
    m_duration = qMax(durationMs, 1);
    m_startedAt = m_clock();
    m_then = std::move(then);
    setRunning(true);
}

void ScaleTapState::advance()
{
    if (!m_running)
        return;
    const double progress = qBound(0.0, double(m_clock() - m_startedAt) / m_duration, 1.0);
    setScale(m_from + (m_target - m_from) * defaultCurve().transform(progress));
    if (progress < 1.0)
        return;
    setRunning(false);
    // m_then is cleared before it runs, so a step that the continuation starts keeps its own
    // continuation.
    if (auto then = std::exchange(m_then, {}))
        then();
}

void ScaleTapState::setScale(qreal scale)
{
    if (qFuzzyCompare(m_scale, scale))
        return;
    m_scale = scale;
    Q_EMIT scaleChanged();
}

void ScaleTapState::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    Q_EMIT runningChanged();
}
