/*
 * Pages through finished orders from the list endpoint, filtered by the period, status and time
 * range the page was opened with, into a TaskListModel. The same arguments make the title. A
 * reload asks for page 0 and replaces the model; a load-more asks for nextPage and appends. Reload
 * tickets make answers of superseded loads drop out, while every answer still finishes its refresh
 * gesture. Opening a card's detail reloads the list when the detail closes with true.
 */
#include "order_list_page_controller.h"

#include "app/data/models/task_model.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/utils/http_util.h"
#include "app/widgets/refresh_controller.h"
#include "app/widgets/task_list_model.h"

#include <QJsonObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Absent, null or non-numeric values give nullopt, so the filter is left out of the request; the
// string "5" converts to 5, "abc" gives nullopt.
std::optional<int> intArgument(const QVariantMap &arguments, const QString &key)
{
    const QVariant value = arguments.value(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

// Any present, non-null value is kept as its string form.
std::optional<QString> textArgument(const QVariantMap &arguments, const QString &key)
{
    const QVariant value = arguments.value(key);
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return value.toString();
}

QString periodWord(std::optional<int> period, const std::optional<QString> &startTime,
                   const std::optional<QString> &endTime)
{
    // A missing period reads as 1. For a range, each given time contributes its first ten
    // characters, joined by " - "; with only one given it stands alone, with none the word is
    // empty. An unknown period gives an empty word.
    switch (period.value_or(1)) {
    case 1:
        return u"今日"_s;
    case 2:
        return u"本月"_s;
    case 3:
        return u"上月"_s;
    case 4: {
        QStringList days;
        if (startTime)
            days << startTime->left(10);
        if (endTime)
            days << endTime->left(10);
        return days.join(u" - "_s);
    }
    default:
        return {};
    }
}

QString outcomeWord(std::optional<int> status)
{
    // A missing status reads as 0; an unknown one adds no word, leaving the period word and "订单".
    switch (status.value_or(0)) {
    case 0:
        return u"完成"_s;
    case 1:
        return u"超时"_s;
    case 2:
        return u"异常"_s;
    case 4:
        return u"取消"_s;
    case 5:
        return u"蜂鸟"_s;
    case 6:
        return u"自提"_s;
    default:
        return {};
    }
}

} // namespace

OrderListPageController::OrderListPageController(QObject *parent)
    : PageController(parent), m_orders(new TaskListModel(this)), m_refresh(new RefreshController(this))
{}

QString OrderListPageController::titleFor(std::optional<int> period, std::optional<int> status,
                                          const std::optional<QString> &startTime,
                                          const std::optional<QString> &endTime)
{
    // Example: period 2 and status 1 give "本月超时订单".
    return periodWord(period, startTime, endTime) + outcomeWord(status) + u"订单"_s;
}

QString OrderListPageController::title() const
{
    return titleFor(m_period, m_status, m_startTime, m_endTime);
}

void OrderListPageController::onInit(const QVariantMap &arguments)
{
    m_period = intArgument(arguments, u"period"_s);
    m_status = intArgument(arguments, u"status"_s);
    m_startTime = textArgument(arguments, u"startTime"_s);
    m_endTime = textArgument(arguments, u"endTime"_s);
    // The title is derived from the fields just read, so its binding must be told.
    Q_EMIT titleChanged();
}

void OrderListPageController::loadOrdersWithPeriod(bool isPullRefresh, bool isReload, bool useLoading)
{
    // A pull refresh leaves the state alone, as its gesture shows progress.
    if (!isPullRefresh)
        setLoadState(LoadState::Loading);
    // A reload takes a new ticket, which also outdates load-mores still waiting; a load-more joins
    // the latest ticket.
    const AnswerTickets::Ticket load = isReload ? m_tickets.issue(Reload) : m_tickets.latest(Reload);
    const int page = isReload ? 0 : m_nextPage;

    QVariantMap fields{{u"pageSize"_s, pageSize}, {u"pageNo"_s, page}};
    if (m_period)
        fields.insert(u"period"_s, *m_period);
    if (m_status)
        fields.insert(u"status"_s, *m_status);
    if (m_startTime)
        fields.insert(u"startTime"_s, *m_startTime);
    if (m_endTime)
        fields.insert(u"endTime"_s, *m_endTime);

    HttpUtil(api()).post(QString::fromLatin1(listPath), fields, this,
                         [this, load, page, isReload](const HttpUtil::Answer &answer) {
                             // The gesture finishes before the ticket check, so an outdated answer
                             // still ends its spinner.
                             if (isReload)
                                 m_refresh->finishRefresh();
                             else
                                 m_refresh->finishLoad();
                             // A later reload has been asked for: its answer decides.
                             if (!m_tickets.isLatest(Reload, load))
                                 return;
                             if (!HttpUtil::succeeded(answer)) {
                                 // Only a failed reload shows the error view; a failed load-more
                                 // keeps the list and leaves nextPage unchanged.
                                 if (isReload)
                                     setLoadState(LoadState::Error);
                                 return;
                             }
                             // Example: a reload of page 0 sets nextPage to 1; a load-more of page
                             // 3 sets it to 4, even when the answer has no orders.
                             setNextPage(page + 1);
                             // An answer without a list has no orders.
                             const QList<TaskModel> tasks =
                                 Records::listFrom<TaskModel>(answer->json(u"orders"_s));
                             if (isReload)
                                 m_orders->setTasks(tasks);
                             else
                                 m_orders->append(tasks);
                             setLoadState(LoadState::Success);
                         },
                         {.useLoading = useLoading});
}

void OrderListPageController::goToDetail(int index)
{
    // An index outside the model or a missing navigator does nothing.
    if (index < 0 || index >= m_orders->count() || !navigator())
        return;
    if (container())
        container()->remove(u"OrderDetailController"_s);
    navigator()->to(Page::OrderDetail, {{u"taskModel"_s, QVariant::fromValue(m_orders->at(index))}},
                    [self = QPointer(this)](const QVariant &result) {
                        if (self && Navigator::isTrue(result))
                            self->loadOrdersWithPeriod(true, true, true);
                    });
}

void OrderListPageController::openSearch()
{
    if (navigator())
        navigator()->to(Page::SearchPage);
}

void OrderListPageController::setLoadState(LoadState::State state)
{
    // Emits only on a real change; setNextPage below follows the same rule.
    if (m_loadState == state)
        return;
    m_loadState = state;
    Q_EMIT loadStateChanged();
}

void OrderListPageController::setNextPage(int page)
{
    if (m_nextPage == page)
        return;
    m_nextPage = page;
    Q_EMIT nextPageChanged();
}
