/*
 * Turns an end time and a ticking clock into a countdown label's text, its overdue state and a
 * one-shot finish signal. Every setter stores its value and calls recompute. recompute reads
 * Countdown::read and compares the result with m_lastRemaining to detect the moment the count runs
 * out.
 */
#include "app/widgets/common_countdown_view.h"

#include "app/utils/ui_util.h"

using namespace Qt::StringLiterals;

namespace {
// Rounds toward negative infinity, where / truncates toward zero: floorDiv(-1500, 1000) is -2, not
// -1.
qint64 floorDiv(qint64 a, qint64 b)
{
    const qint64 q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}
} // namespace

CountdownReading Countdown::read(qint64 endSeconds, qint64 nowMs)
{
    CountdownReading reading;
    // With an end of 100 and a clock of 99 500 ms, the remaining time is 100 − 99 = 1 second.
    reading.remaining = endSeconds - floorDiv(nowMs, 1000);
    const qint64 r = reading.remaining;
    if (r < 0) {
        reading.overdue = true;
        const qint64 n = -r;
        // Overdue by 59 seconds gives "59秒", and by 125 gives "2分". Exactly 0 remaining takes the
        // else branch and shows "0秒" without being overdue.
        reading.count = n > 59 ? QString::number(n / 60) + u"分"_s : QString::number(n) + u"秒"_s;
    } else {
        reading.count = r < 60 ? QString::number(r) + u"秒"_s : QString::number(r / 60) + u"分"_s;
    }
    return reading;
}

std::optional<qint64> Countdown::timeOf(const QVariant &value)
{
    const std::optional<qint64> time = UIUtil::integerOf(value);
    if (!time || *time == 0)
        return std::nullopt;
    return time;
}

CommonCountdownState::CommonCountdownState(QObject *parent) : QObject(parent) {}

// An unchanged value emits nothing and skips recompute, so a binding that rewrites the same value
// costs nothing.
template<typename T> void CommonCountdownState::assign(T &member, const T &value)
{
    if (member == value)
        return;
    member = value;
    Q_EMIT inputChanged();
    recompute();
}

void CommonCountdownState::setEndTime(const QVariant &endTime)
{
    assign(m_endTime, endTime);
}

void CommonCountdownState::setPrefix(const QString &value)
{
    assign(m_prefix, value);
}

void CommonCountdownState::setOvertimePrefix(const QString &value)
{
    assign(m_overtimePrefix, value);
}

void CommonCountdownState::setSuffix(const QString &value)
{
    assign(m_suffix, value);
}

void CommonCountdownState::setOvertimeSuffix(const QString &value)
{
    assign(m_overtimeSuffix, value);
}

void CommonCountdownState::setColor(const QColor &value)
{
    assign(m_color, value);
}

void CommonCountdownState::setOvertimeColor(const QColor &value)
{
    assign(m_overtimeColor, value);
}

void CommonCountdownState::setNowMs(qint64 nowMs)
{
    if (m_nowMs == nowMs)
        return;
    m_nowMs = nowMs;
    Q_EMIT nowMsChanged();
    recompute();
}

void CommonCountdownState::recompute()
{
    QString text;
    bool overdue = false;
    bool finished = false;
    const std::optional<qint64> end = Countdown::timeOf(m_endTime);
    if (!end) {
        // Without an end time there is nothing to count, and nothing to finish.
        m_lastRemaining.reset();
    } else if (m_nowMs > 0) {
        const CountdownReading reading = Countdown::read(*end, m_nowMs);
        overdue = reading.overdue;
        text = overdue ? m_overtimePrefix + reading.count + m_overtimeSuffix
                       : m_prefix + reading.count + m_suffix;
        const qint64 r = reading.remaining;
        // A previous 1 followed by -1 (a skipped second) finishes. A first reading of exactly 0
        // finishes. A first reading of -5, or -6 after -5, does not.
        finished = r <= 0 && (m_lastRemaining ? *m_lastRemaining > 0 : r == 0);
        m_lastRemaining = r;
    } else {
        return; // the clock has not ticked yet
    }
    // Overdue and currentColor share textChanged, which is emitted only when the text or the
    // overdue state actually changes.
    if (text != m_text || overdue != m_overdue) {
        m_text = text;
        m_overdue = overdue;
        Q_EMIT textChanged();
    }
    if (finished)
        Q_EMIT finish();
}
