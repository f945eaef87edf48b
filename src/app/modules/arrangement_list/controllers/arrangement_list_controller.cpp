/*
 * Shows one day's shifts. onInit and every day change call fetchData, which fetches the chosen
 * day's arranges and replaces m_arranges only with the answer to the latest request. arrangesView
 * then turns them into rows whose texts come from shiftTimeText and onlineText. The selected date
 * is held as a QDateTime, and it is sent and compared as its local yyyy-MM-dd text.
 */
#include "arrangement_list_controller.h"

#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/staff_log.h"
#include "app/navigation/navigator.h"
#include "app/utils/http_util.h"
#include "app/utils/num_util.h"

#include <QPointer>

using namespace Qt::StringLiterals;

ArrangementListController::ArrangementListController(QObject *parent) : PageController(parent) {}

void ArrangementListController::onInit(const QVariantMap &)
{
    fetchData();
}

QString ArrangementListController::dayText(const QDateTime &day)
{
    // Converts to local time first, so a UTC value near midnight falls on the phone's own day.
    return day.toLocalTime().toString(u"yyyy-MM-dd"_s);
}

QString ArrangementListController::dateLabelOf(const QDateTime &day)
{
    const QString text = dayText(day);
    // Compares day texts, not instants, so any time on today's date gives 今日.
    return text == dayText(QDateTime::currentDateTime()) ? u"今日"_s : text;
}

QString ArrangementListController::shiftTimeText(const ArrangeItem &shift)
{
    // With an arrangeId, beginAt 08:00 and endAt 12:00 give 08:00-12:00, and a missing end gives
    // 08:00-. Without an arrangeId, the shop's arrange flag picks the text, and a missing flag
    // counts as off.
    if (shift.arrangeId)
        return shift.beginAt.value_or(QString()) + u'-' + shift.endAt.value_or(QString());
    return shift.innerShopArrangeEnabled.value_or(false) ? u"暂无排班"_s : u"未开启排班"_s;
}

QString ArrangementListController::onlineText(const ArrangeItem &shift, const ArrangedUser &user)
{
    const qint64 seconds = user.onlineSecondsOfDay.value_or(0);
    // Zero seconds on a real shift still shows 在线 with a zero duration; only zero seconds outside
    // a shift gives 休息.
    if (seconds == 0 && !shift.arrangeId)
        return u"休息"_s;
    return u"在线 "_s + NumDisplayUtil::durationSecondDisPlay(seconds);
}

QList<ArrangedShiftRow> ArrangementListController::arrangesView() const
{
    QList<ArrangedShiftRow> rows;
    rows.reserve(m_arranges.size());
    for (const ArrangeItem &shift : m_arranges) {
        ArrangedShiftRow row{shiftTimeText(shift), {}};
        for (const ArrangedUser &user : shift.arrangedUsers.value_or(QList<ArrangedUser>{}))
            row.people.append(
                {user.name.value_or(QString()), user.isPartTime.value_or(false), onlineText(shift, user)});
        rows.append(std::move(row));
    }
    return rows;
}

void ArrangementListController::fetchData()
{
    const QString day = dayText(m_selectedDate);
    // Picking day A and then day B issues two tickets. If A's answer arrives last, its ticket is
    // no longer the latest, so it is dropped.
    const AnswerTickets::Ticket ticket = m_tickets.issue(Shifts);
    HttpUtil(api()).get(
        QString::fromLatin1(path) + u"?date="_s + day, {}, this,
        [this, day, ticket](const HttpUtil::Answer &answer) {
            // Only the latest request's answer replaces the one shown.
            if (!HttpUtil::succeeded(answer) || !m_tickets.isLatest(Shifts, ticket))
                return;
            // Reached only for the latest successful answer. On a failure the previous list stays
            // shown, even though selectedDate already names the new day.
            m_arranges = Records::listFrom<ArrangeItem>(answer->json(u"arranges"_s));
            qCInfo(lcStaff) << "shifts of" << day << ":" << m_arranges.size();
            Q_EMIT arrangesChanged();
        },
        true);
}

void ArrangementListController::onSelectedDay()
{
    DialogUtil::showDateSelectOne(navigator(), m_selectedDate,
                                  [self = QPointer(this)](std::optional<QDateTime> day) {
                                      // Nothing happens when the sheet closes without a day or the
                                      // controller is gone.
                                      if (self && day)
                                          self->selectDay(*day);
                                  });
}

void ArrangementListController::selectDay(const QDateTime &day)
{
    // An invalid day is ignored, and both the date and the list stay as they were.
    if (!day.isValid())
        return;
    m_selectedDate = day;
    Q_EMIT selectedDateChanged();
    fetchData();
}

void ArrangementListController::openAttendance(int shift, int user)
{
    if (shift < 0 || shift >= m_arranges.size() || !navigator())
        return;
    // Copied out of the optional. A shift without a people list counts as empty, so any user index
    // is then rejected.
    const QList<ArrangedUser> users = m_arranges.at(shift).arrangedUsers.value_or(QList<ArrangedUser>{});
    // A person without a userId opens nothing.
    if (user < 0 || user >= users.size() || !users.at(user).userId)
        return;
    navigator()->to(Page::AttendanceRecord,
                    {{u"userId"_s, *users.at(user).userId}, {u"selectedDate"_s, m_selectedDate}});
}
