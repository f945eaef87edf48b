/*
 * Recomputes the elapsed-time text whenever startTime or nowMs changes, and emits textChanged only
 * when the text actually differs.
 */
#include "app/widgets/counter_view.h"

#include "app/utils/num_util.h"
#include "app/utils/ui_util.h"

CounterState::CounterState(QObject *parent) : QObject(parent) {}

QString CounterState::elapsedText(qint64 startSeconds, qint64 nowMs)
{
    // Milliseconds truncate to whole seconds: start 100 and now 165900 give 165 - 100 = 65. A
    // start in the future goes negative and is clamped to 0.
    const qint64 elapsed = nowMs / 1000 - startSeconds;
    return NumDisplayUtil::durationSecondDisPlay(qMax<qint64>(elapsed, 0));
}

void CounterState::setStartTime(const QVariant &startTime)
{
    if (m_startTime == startTime)
        return;
    m_startTime = startTime;
    Q_EMIT startTimeChanged();
    recompute();
}

void CounterState::setNowMs(qint64 nowMs)
{
    if (m_nowMs == nowMs)
        return;
    m_nowMs = nowMs;
    Q_EMIT nowMsChanged();
    recompute();
}

void CounterState::recompute()
{
    const std::optional<qint64> start = UIUtil::integerOf(m_startTime);
    // The previous text stays until a clock value arrives.
    if (start && m_nowMs <= 0)
        return; // the clock has not ticked yet
    const QString text = start ? elapsedText(*start, m_nowMs) : QString();
    if (text == m_text)
        return;
    m_text = text;
    Q_EMIT textChanged();
}
