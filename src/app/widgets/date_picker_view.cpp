/*
 * Keeps calendar state between fixed min and max bounds. months() lists the months to draw, tap()
 * and the constructor's preselection both feed select(), and cell() derives each day's look from
 * the selection. select keeps the calendar's own start and end apart from the values confirm()
 * reports to the config's callback.
 */
#include "date_picker_view.h"

using namespace Qt::StringLiterals;

namespace {

const QString dayFormat = u"yyyy-MM-dd"_s;

QString monthTitle(const QDate &first)
{
    static const char16_t *const names[] = {u"一月", u"二月", u"三月", u"四月", u"五月",   u"六月",
                                            u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};
    return QString::fromUtf16(names[first.month() - 1]) + u' ' + QString::number(first.year());
}

} // namespace

DatePickerState::DatePickerState(Config config, const QDateTime &now, QObject *parent)
    : DialogHandle(parent), m_config(std::move(config))
{
    // By default the bounds cover the 90 days up to now; an explicit minDay or maxDay keeps its
    // own time of day.
    m_min = m_config.minDay.value_or(now.addSecs(-lookBackSeconds));
    m_max = m_config.maxDay.value_or(now);

    // The preselection is played as taps, so it shows from the first frame and
    // confirming without a touch returns it.
    if (m_config.startDay && isSelectable(m_config.startDay->date()))
        select(*m_config.startDay);
    if (m_config.isRange && m_config.endDay && isSelectable(m_config.endDay->date()))
        select(*m_config.endDay);
}

QList<DatePickerMonth> DatePickerState::months() const
{
    QList<DatePickerMonth> list;
    const QDate last(m_max.date().year(), m_max.date().month(), 1);
    for (QDate first(m_min.date().year(), m_min.date().month(), 1); first.isValid() && first <= last;
         first = first.addMonths(1)) {
        // Weeks start on Sunday (dayOfWeek 7).
        list.append(
            {first.year(), first.month(), monthTitle(first), first.dayOfWeek() % 7, first.daysInMonth()});
    }
    return list;
}

QString DatePickerState::startText() const
{
    return m_rangeStart ? m_rangeStart->toString(dayFormat) : QString();
}

QString DatePickerState::endText() const
{
    return m_rangeEnd ? m_rangeEnd->toString(dayFormat) : QString();
}

bool DatePickerState::isSelectable(const QDate &day) const
{
    return day.isValid() && day >= m_min.date() && day <= m_max.date();
}

bool DatePickerState::isSelected(const QDate &day) const
{
    if (m_start && m_end)
        return day >= m_start->date() && day <= m_end->date();
    return m_start && day == m_start->date();
}

void DatePickerState::tap(const QDate &day)
{
    if (!isSelectable(day))
        return;
    // Tapped days are kept at midnight, while preselected days keep the time they came with.
    select(QDateTime(day, QTime(0, 0)));
}

void DatePickerState::select(const QDateTime &value)
{
    const QDate day = value.date();
    if (!m_config.isRange) {
        m_start = m_end = value;
    } else if (!m_start || m_end) {
        m_start = value;
        m_end.reset();
    } else if (day < m_start->date()) {
        m_end = m_start;
        m_start = value;
    } else {
        m_end = value;
    }
    m_pickedDay = value;
    m_rangeStart = m_start;
    m_rangeEnd = m_end;
    ++m_revision;
    Q_EMIT selectionChanged();
}

DatePickerCell DatePickerState::cell(int year, int month, int day) const
{
    const QDate date(year, month, day);
    const bool selected = isSelected(date);
    const bool isStart = m_start && date == m_start->date();
    const bool isEnd = m_end && date == m_end->date();
    const bool endpoint = selected && (isStart || isEnd);
    const bool outside = !isSelectable(date);
    bool roundLeft = true;
    bool roundRight = true;
    // A range from Wednesday the 3rd to Tuesday the 9th rounds the left of the 3rd, the right of
    // Saturday the 6th, the left of Sunday the 7th and the right of the 9th. Unselected days round
    // neither side in range mode.
    if (m_config.isRange) {
        // Consecutive selected days join into one band per week row.
        const bool alone = isStart && (!m_end || m_end->date() == date);
        roundLeft = alone || isStart || (selected && date.dayOfWeek() == 7);
        roundRight = alone || isEnd || (selected && date.dayOfWeek() == 6);
    }
    // Single-day mode tints the selectable days; min's own day stays white.
    const bool tinted = !m_config.isRange && !selected && !outside && date != m_min.date();
    return {selected, endpoint, roundLeft, roundRight, outside, tinted};
}

void DatePickerState::confirm()
{
    // m_confirmed keeps a second tap from reporting twice. With nothing chosen, the callback gets
    // empty optionals, and it runs before close().
    if (m_confirmed || !isOpen())
        return;
    m_confirmed = true;
    if (m_config.isRange) {
        if (m_config.onRangeConfirm)
            m_config.onRangeConfirm(m_rangeStart, m_rangeEnd);
    } else if (m_config.onDayConfirm) {
        m_config.onDayConfirm(m_pickedDay);
    }
    close();
}
