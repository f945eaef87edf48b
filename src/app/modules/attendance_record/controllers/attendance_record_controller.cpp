/*
 * Shows one person's attendance for a chosen day. onInit reads the user id and an optional start
 * date from the page arguments, then loads that day. fetchData sends a GET keyed by user and day,
 * and only the newest request's answer fills the controller's fields. Every property that depends
 * on those fields is then refreshed by one attendanceChanged signal. The date sheet from
 * onSelectedDay and direct selectDay calls both end in the same fetch.
 */
#include "attendance_record_controller.h"

#include "app/data/models/arrange_item.h"
#include "app/modules/arrangement_list/controllers/arrangement_list_controller.h"
#include "app/modules/shared/dialog_util.h"
#include "app/utils/date_util.h"
#include "app/utils/http_util.h"
#include "app/utils/num_util.h"

#include <QPointer>

using namespace Qt::StringLiterals;

AttendanceRecordController::AttendanceRecordController(QObject *parent) : PageController(parent) {}

void AttendanceRecordController::onInit(const QVariantMap &arguments)
{
    // A missing or non-numeric userId reads as 0, and that 0 is still sent in the query.
    m_userId = arguments.value(u"userId"_s).toLongLong();
    const QDateTime day = arguments.value(u"selectedDate"_s).toDateTime();
    // A missing or invalid date keeps the default, which is the time the controller was built.
    if (day.isValid())
        m_selectedDate = day;
    // Emitted whether or not the date changed, so the date and label read by QML match the day
    // about to be loaded.
    Q_EMIT selectedDateChanged();
    fetchData(m_selectedDate);
}

QString AttendanceRecordController::dateLabel() const
{
    return ArrangementListController::dateLabelOf(m_selectedDate);
}

QString AttendanceRecordController::monthText() const
{
    return NumDisplayUtil::durationSecondDisPlay(m_onlineSecondsOfMonth, true);
}

QString AttendanceRecordController::dayText() const
{
    return NumDisplayUtil::durationSecondDisPlay(m_onlineSecondsOfDay, true);
}

QString AttendanceRecordController::arrangesText() const
{
    if (m_arranges.isEmpty())
        return u"暂无班次"_s;
    QStringList texts;
    // Each shift goes through QVariant::toString, so an entry that has no text form joins as an
    // empty piece.
    for (const QVariant &shift : m_arranges)
        texts.append(shift.toString());
    return texts.join(u',');
}

QList<AttendanceStep> AttendanceRecordController::timelineView() const
{
    QList<AttendanceStep> rows;
    rows.reserve(m_timeline.size());
    for (const WorkStatusLog &step : m_timeline) {
        // A missing title becomes empty and a missing timestamp is formatted as 0. Only status 1
        // counts as online; any other status is offline.
        rows.append({step.statusText.value_or(QString()), DateUtil::formatSeconds(step.timestamp.value_or(0)),
                     step.status == 1});
    }
    return rows;
}

void AttendanceRecordController::fetchData(const QDateTime &day)
{
    const QString dayKey = ArrangementListController::dayText(day);
    // Each call takes a new ticket, so an answer to an earlier day that arrives late is ignored
    // once a newer call has gone out.
    const AnswerTickets::Ticket ticket = m_tickets.issue(Attendance);
    HttpUtil(api()).get(
        u"%1?userId=%2&date=%3"_s.arg(QString::fromLatin1(path)).arg(m_userId).arg(dayKey), {}, this,
        [this, ticket](const HttpUtil::Answer &answer) {
            // Only the latest request's answer replaces the one shown.
            if (!HttpUtil::succeeded(answer) || !m_tickets.isLatest(Attendance, ticket))
                return;
            // Missing counts read 0 and missing lists as empty.
            const QJsonObject json = answer->object();
            // Both counts are read against the whole answer object and fall back to 0 when nothing
            // usable comes back.
            m_onlineSecondsOfDay = readWholeSeconds(json.value(u"onlineSecondsOfDay"_s), json).value_or(0);
            m_onlineSecondsOfMonth =
                readWholeSeconds(json.value(u"onlineSecondsOfMonth"_s), json).value_or(0);
            m_arranges = answer->value(u"arranges"_s).toList();
            m_timeline = Records::listFrom<WorkStatusLog>(json.value(u"timeline"_s));
            // Emitted only after every field has been replaced, so the texts and timeline shown
            // always come from the same answer.
            Q_EMIT attendanceChanged();
        },
        true);
}

void AttendanceRecordController::onSelectedDay()
{
    // The QPointer drops the choice if the page was destroyed while the sheet was open, and an
    // empty choice changes nothing.
    DialogUtil::showDateSelectOne(navigator(), m_selectedDate,
                                  [self = QPointer(this)](std::optional<QDateTime> day) {
                                      if (self && day)
                                          self->selectDay(*day);
                                  });
}

void AttendanceRecordController::selectDay(const QDateTime &day)
{
    // An invalid day keeps both the previous date and the data already shown.
    if (!day.isValid())
        return;
    // There is no equality check, so choosing the day already shown loads it again.
    m_selectedDate = day;
    Q_EMIT selectedDateChanged();
    fetchData(m_selectedDate);
}
