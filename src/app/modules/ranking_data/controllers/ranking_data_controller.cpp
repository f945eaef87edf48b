/*
 * Backs the rankings page. onInit picks the period and rank titles from the vehicle flag, then
 * asks for period 0's history counts and the first ranking. Each later choice goes through
 * onPeriodChanged, onTapRankTitle or onPageChanged, or applyRange. Each one clears what no longer
 * fits and posts again: history answers pass through postHistory into applyHistory, and ranking
 * answers fill m_rankings. m_tickets keeps one latest ticket per kind, so only the newest request
 * of each kind is applied. Periods go out one-based: list index 0 is sent as period 1.
 */
#include "app/modules/ranking_data/controllers/ranking_data_controller.h"

#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/history_counts.h"
#include "app/navigation/navigator.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"
#include "env.h"

#include <QJsonObject>
#include <QLocale>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Formats only the calendar day as yyyy-MM-dd; callers append the start-of-day or end-of-day time
// the server gets.
QString dayText(const QDateTime &moment)
{
    return moment.date().toString(u"yyyy-MM-dd"_s);
}

} // namespace

RankingDataController::RankingDataController(QObject *parent) : PageController(parent) {}

void RankingDataController::onInit(const QVariantMap &)
{
    // Decided once, before the bars have any cell.
    const bool vehicles = env() && env()->isVehicleEnabled();
    // Without env, or with vehicles off, the page offers two periods and one ranking. With
    // vehicles on it offers four periods and four rankings, the fourth period being the custom
    // range at customRangeIndex 3.
    m_periodTitles = vehicles ? QStringList{u"今日"_s, u"本月"_s, u"上月"_s, u"其他时间"_s}
                              : QStringList{u"今日"_s, u"本月"_s};
    m_rankTitles =
        vehicles ? QStringList{u"配送榜"_s, u"装货榜"_s, u"接力榜"_s, u"车送榜"_s} : QStringList{u"配送榜"_s};
    Q_EMIT titlesChanged();
    // shopNameChanged is emitted only when a user service is set; with no user or no shop name the
    // name stays empty.
    if (userService()) {
        if (const auto user = userService()->currentUser())
            m_shopName = user->shopName.value_or(QString());
        Q_EMIT shopNameChanged();
    }
    // Both first loads run without the loading overlay, for period index 0 and rank index 0.
    loadOrdersWithPeriod(0, false);
    fetchRankingWithPeriod(0, 0);
}

QString RankingDataController::onTimeRateText() const
{
    // Delegates to OnTimeRateText with the finished and overtime counts of the last applied
    // history answer.
    return OnTimeRateText::text(m_finishedCount, m_overtimeCount);
}

bool RankingDataController::onTimeRateLow() const
{
    return OnTimeRateText::isLow(m_finishedCount, m_overtimeCount);
}

QString RankingDataController::rangeText() const
{
    return m_startDate.date().toString(u"MM-dd"_s) + u" - "_s + m_endDate.date().toString(u"MM-dd"_s);
}

QString RankingDataController::displayName(const QVariant &name, bool isVehicle)
{
    if (!name.isValid() || name.isNull())
        return u"无名氏"_s;
    const QString text = name.toString();
    // A null or invalid name gives the fixed placeholder. Example: on the vehicle tab a
    // 9-character name keeps its last 3 characters, while one of exactly 6 stays whole.
    if (isVehicle && text.size() > 6)
        return text.mid(6);
    return text;
}

QString RankingDataController::rateText(const QVariant &rate)
{
    bool ok = false;
    const double value = rate.toDouble(&ok);
    // A value that does not convert to a number gives an empty string, the same as a missing rate.
    if (!rate.isValid() || rate.isNull() || !ok)
        return {};
    // Shortest round-trip text: 98.5 stays 98.5, while 100 becomes 100 and then gets .0 appended.
    // Text already in exponent form gets nothing added.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

void RankingDataController::postHistory(const QVariantMap &fields, bool useLoading)
{
    // Issuing a History ticket makes every earlier history request's ticket stale.
    const AnswerTickets::Ticket ticket = m_tickets.issue(History);
    HttpUtil(api()).post(QString::fromLatin1(HistoryAnswer::path), fields, this,
                         [this, ticket](const HttpUtil::Answer &answer) {
                             // A late answer for an earlier choice must not overwrite the one shown.
                             if (HttpUtil::succeeded(answer) && m_tickets.isLatest(History, ticket))
                                 applyHistory(*answer);
                         },
                         {.useLoading = useLoading});
}

void RankingDataController::applyHistory(const QVariantMap &answer)
{
    // HistoryAnswer::count falls back to 0 for a count the answer lacks. All six counts and the
    // per-origin rates are replaced together under one countsChanged.
    m_finishedCount = HistoryAnswer::count(answer, u"finishedCount"_s, 0);
    m_deliveredCount = HistoryAnswer::count(answer, u"deliveredCount"_s, 0);
    m_overtimeCount = HistoryAnswer::count(answer, u"overtimeCount"_s, 0);
    m_canceledCount = HistoryAnswer::count(answer, u"canceledCount"_s, 0);
    m_externalElemeCount = HistoryAnswer::count(answer, u"externalElemeCount"_s, 0);
    m_selfTakenCount = HistoryAnswer::count(answer, u"selfTakenCount"_s, 0);
    m_onTimeRates = HistoryAnswer::onTimeRates(answer);
    Q_EMIT countsChanged();
}

void RankingDataController::loadOrdersWithPeriod(int index, bool useLoading)
{
    // Only these four counts are zeroed while the period loads; the other two counts and the rates
    // stay as they are until applyHistory runs.
    m_finishedCount = 0;
    m_deliveredCount = 0;
    m_overtimeCount = 0;
    m_canceledCount = 0;
    Q_EMIT countsChanged();
    // Example: index 1 is sent as period 2.
    postHistory({{u"period"_s, index + 1}}, useLoading);
}

void RankingDataController::loadOrdersWith(const QString &startText, const QString &endText)
{
    // The range is sent as whole days, 00:00:00 on the start day to 23:59:59 on the end day, along
    // with the current period plus one. Counts are not cleared first.
    postHistory({{u"startTime"_s, startText + u" 00:00:00"_s},
                 {u"endTime"_s, endText + u" 23:59:59"_s},
                 {u"period"_s, m_periodIndex + 1}},
                true);
}

void RankingDataController::fetchRankingWithPeriod(int periodIndex, int rankIndex)
{
    const AnswerTickets::Ticket ticket = m_tickets.issue(Ranking);
    HttpUtil(api()).post(QString::fromLatin1(rankingPath),
                         {{u"period"_s, periodIndex + 1}, {u"type"_s, rankIndex + 1}}, this,
                         [this, ticket](const HttpUtil::Answer &answer) {
                             // A failed or superseded answer leaves the rows already shown
                             // untouched.
                             if (!HttpUtil::succeeded(answer) || !m_tickets.isLatest(Ranking, ticket))
                                 return;
                             QList<RankingRow> rows;
                             for (const QVariant &entry : answer->value(u"rankings"_s).toList()) {
                                 const QVariantMap row = entry.toMap();
                                 // Fields are kept as the server sent them; a missing one stays an
                                 // invalid QVariant.
                                 rows.append({row.value(u"ranking"_s), row.value(u"name"_s),
                                              row.value(u"taskCount"_s), row.value(u"onTimeRate"_s)});
                             }
                             m_rankings = rows;
                             Q_EMIT rankingsChanged();
                         });
}

void RankingDataController::onPeriodChanged(int index)
{
    m_periodIndex = index;
    Q_EMIT periodIndexChanged();
    // Rates and rankings are emptied at once, so the old period's figures are not shown while the
    // new ones load.
    m_onTimeRates.clear();
    m_rankings.clear();
    // A custom range shows no ranking: one still on its way is late too.
    m_tickets.drop(Ranking);
    Q_EMIT countsChanged();
    Q_EMIT rankingsChanged();
    // Custom range: only history counts are requested, for the stored start and end days, and no
    // ranking is fetched.
    if (index >= customRangeIndex) {
        loadOrdersWith(dayText(m_startDate), dayText(m_endDate));
        return;
    }
    // Preset period: counts with the loading overlay, then the ranking of the current rank tab for
    // that period.
    loadOrdersWithPeriod(index, true);
    fetchRankingWithPeriod(index, m_rankIndex);
}

void RankingDataController::onTapRankTitle(int index)
{
    // A tap on a rank title takes the same path as paging the rankings.
    m_rankIndex = index;
    Q_EMIT rankIndexChanged();
    onPageChanged(index);
}

void RankingDataController::onPageChanged(int index)
{
    m_rankings.clear();
    // Dropping the ticket keeps a ranking answer for the previous tab from refilling the emptied
    // list.
    m_tickets.drop(Ranking);
    Q_EMIT rankingsChanged();
    // Under a custom range the list simply stays empty.
    if (!isCustomRange())
        fetchRankingWithPeriod(m_periodIndex, index);
}

void RankingDataController::selectDataPeriod()
{
    // Without a start the picker reports nothing to apply (its preselection fell outside its bounds).
    DialogUtil::showDateSelect(
        navigator(),
        [self = QPointer(this)](std::optional<QDateTime> start, std::optional<QDateTime> end) {
            // The QPointer drops the choice when the controller is gone before the picker answers.
            // A missing end arrives as an invalid QDateTime, which applyRange turns into the
            // start's day.
            if (self && start)
                self->applyRange(*start, end.value_or(QDateTime()));
        },
        m_startDate, m_endDate);
}

void RankingDataController::applyRange(const QDateTime &start, const QDateTime &end)
{
    // An invalid start changes nothing.
    if (!start.isValid())
        return;
    m_startDate = start;
    m_endDate = end.isValid() ? end : start;
    Q_EMIT rangeChanged();
    // The period index is not touched, so the range posts with whichever period is selected.
    loadOrdersWith(dayText(m_startDate), dayText(m_endDate));
}

void RankingDataController::gotoDetailList(int periodIndex, int status)
{
    // Without a navigator nothing opens.
    if (!navigator())
        return;
    // The detail list gets the period one-based, the status and the stored range as whole days,
    // even when a preset period is chosen.
    navigator()->to(Page::OrderListPage, {{u"period"_s, periodIndex + 1},
                                          {u"status"_s, status},
                                          {u"startTime"_s, dayText(m_startDate) + u" 00:00:00"_s},
                                          {u"endTime"_s, dayText(m_endDate) + u" 23:59:59"_s}});
}
