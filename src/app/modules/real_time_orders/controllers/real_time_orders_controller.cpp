/*
 * Drives the live order board for one group of statuses. onInit picks the starting status from the
 * arguments, and dealWithStatus builds the group's tabs with one task list model each. fetchData
 * posts a page of the current tab, and applyAnswer puts the answer into that tab's list; vehicle
 * tabs load as one page and also rebuild the vehicle cards from the ordered banners. A row's
 * actions either open detail, dispatch, butler or transfer pages, whose close may reload the first
 * page through reloadWhen, or call people through urlUtil. m_tickets lets only the newest list
 * request's answer apply, and m_loading holds back next-page loads while one is pending.
 */
#include "real_time_orders_controller.h"

#include "app/modules/dispatch_order/controllers/dispatch_order_controller.h"
#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/url_util.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/utils/http_util.h"
#include "app/utils/ui_util.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>

#include <algorithm>

using namespace Qt::StringLiterals;

// Category for board warnings, such as a list answer without an orders array.
Q_LOGGING_CATEGORY(lcBoard, "station.board")

namespace {

// Builds records from a JSON array. A value that is not an array gives an empty list, and entries
// that are not objects are skipped.
template<class R> QList<R> recordsOf(const QJsonValue &entries)
{
    QList<R> records;
    const QJsonArray list = entries.toArray();
    records.reserve(list.size());
    for (const QJsonValue &entry : list) {
        if (!entry.isObject())
            continue;
        // For VehicleStateModel, fromJson yields an optional, so entries it rejects are left out;
        // other types always append a record.
        if constexpr (std::is_same_v<R, VehicleStateModel>) {
            if (auto banner = R::fromJson(entry.toObject()))
                records.append(std::move(*banner));
        } else {
            records.append(R::fromJson(entry.toObject()));
        }
    }
    return records;
}

} // namespace

// The vehicle card model is owned by the controller through its parent.
RealTimeOrdersController::RealTimeOrdersController(QObject *parent)
    : PageController(parent), m_vehicleCards(new VehicleCardModel(this))
{}

QList<BoardTab> RealTimeOrdersController::tabs() const
{
    // One tab per status in m_tabs, in the group's order, each paired with its title and status
    // code.
    QList<BoardTab> entries;
    for (OrderStatus status : m_tabs)
        entries.append({orderTabTitle(status), statusCode(status)});
    return entries;
}

void RealTimeOrdersController::onInit(const QVariantMap &arguments)
{
    // The dashboard always names a status; anything else opens the counter's tab.
    const auto code = UIUtil::integerOf(arguments.value(u"status"_s));
    // Example: a missing status, or a code orderStatusFromCode does not know, both open pending.
    const OrderStatus status =
        code ? orderStatusFromCode(*code).value_or(OrderStatus::pending) : OrderStatus::pending;
    const QVariant title = arguments.value(u"title"_s);
    // A title argument counts only if it is a non-empty string; otherwise the status group's title
    // is shown.
    m_title = title.typeId() == QMetaType::QString && !title.toString().isEmpty()
                  ? title.toString()
                  : orderGroupTitle(orderGroupOf(status));
    dealWithStatus(status);
    Q_EMIT tabsChanged();
    Q_EMIT statusChanged();
    // Setting Loading before the first fetch makes fetchData skip the overlay for this request.
    setLoadState(LoadState::Loading);
    fetchData(true);
}

void RealTimeOrdersController::dealWithStatus(OrderStatus status)
{
    // The tabs are all statuses of the chosen status's group, and m_currentIndex is that status's
    // position among them.
    m_tabs = orderGroupStatuses(orderGroupOf(status));
    m_currentIndex = int(m_tabs.indexOf(status));
    m_status = status;
    // Each tab gets its own list model keyed by status code, so switching tabs never mixes their
    // rows.
    for (OrderStatus tab : m_tabs)
        m_lists.insert(statusCode(tab), new TaskListModel(this));
}

void RealTimeOrdersController::fetchData(bool isPullRefresh)
{
    if (!currentList())
        return;
    // A vehicle tab is one page; a next page waits for the page before it.
    if (!isPullRefresh && (vehicleTab() || m_loading))
        return;
    // Example: after page 2 a next-page load asks for page 3, while a pull refresh starts again at
    // 0. The number moves before any answer arrives.
    setPageNo(isPullRefresh ? 0 : m_pageNo + 1);
    // The status is captured now, so the answer fills the list it was asked for.
    const OrderStatus requested = m_status;
    // A new ticket makes every earlier list request stale, including a next-page load overtaken by
    // a pull refresh.
    const AnswerTickets::Ticket request = m_tickets.issue(List);
    m_loading = true;
    HttpUtil(api()).post(
        QString::fromLatin1(listPath),
        {{u"pageNo"_s, m_pageNo}, {u"pageSize"_s, pageSize}, {u"status"_s, statusCode(requested)}}, this,
        [this, requested, request, isPullRefresh](const HttpUtil::Answer &answer) {
            // Only the latest request answers for the tab on screen.
            if (!m_tickets.isLatest(List, request))
                return;
            // m_loading is cleared only by the latest request's answer, whether it succeeded or
            // failed.
            m_loading = false;
            if (!HttpUtil::succeeded(answer)) {
                setLoadState(LoadState::Error);
                return;
            }
            applyAnswer(requested, isPullRefresh, *answer);
        },
        {.useLoading = m_loadState != LoadState::Loading});
}

void RealTimeOrdersController::applyAnswer(OrderStatus status, bool isPullRefresh, const HttpAnswer &answer)
{
    const QJsonValue orders = answer.json(u"orders"_s);
    // An answer without an orders array marks the load as failed and changes no list.
    if (!orders.isArray()) {
        qCWarning(lcBoard) << "list answer without orders for status" << statusCode(status);
        setLoadState(LoadState::Error);
        return;
    }
    TaskListModel *target = list(status);
    QList<TaskModel> tasks = recordsOf<TaskModel>(orders);
    // A vehicle tab always replaces its rows and rebuilds the cards from the banners and the new
    // rows. Other tabs replace their rows on a pull refresh and append them on a next page.
    if (isVehicleTab(status)) {
        m_vehicleStates = orderBanners(recordsOf<VehicleStateModel>(answer.json(u"vehicles"_s)));
        target->setTasks(std::move(tasks));
        m_vehicleCards->rebuild(m_vehicleStates, target);
    } else if (isPullRefresh) {
        target->setTasks(std::move(tasks));
    } else {
        target->append(tasks);
    }
    setLoadState(LoadState::Success);
}

QList<VehicleStateModel> RealTimeOrdersController::orderBanners(const QList<VehicleStateModel> &banners)
{
    QList<VehicleStateModel> sorted = banners;
    // Banners with arrivedShop true move ahead of the rest, and each part keeps its order; a
    // missing flag counts as false.
    std::stable_partition(sorted.begin(), sorted.end(),
                          [](const VehicleStateModel &b) { return b.arrivedShop.value_or(false); });
    QList<VehicleStateModel> result;
    for (const VehicleStateModel &banner : sorted) {
        auto same = std::find_if(result.begin(), result.end(), [&banner](const VehicleStateModel &b) {
            return b.vehicleName == banner.vehicleName;
        });
        // A later banner for a vehicle name already kept replaces the earlier one in its slot.
        // Example: arrived A1, then B, then not-arrived A2 gives A2 followed by B.
        if (same != result.end())
            *same = banner;
        else
            result.append(banner);
    }
    return result;
}

void RealTimeOrdersController::onPageChanged(int index)
{
    // Out-of-range indexes and the tab already shown are ignored.
    if (index < 0 || index >= m_tabs.size() || index == m_currentIndex)
        return;
    m_currentIndex = index;
    m_status = m_tabs.at(index);
    // A vehicle tab's cards are cleared before the new tab loads.
    m_vehicleCards->clear();
    Q_EMIT statusChanged();
    setLoadState(LoadState::Loading);
    fetchData(true);
}

const TaskModel *RealTimeOrdersController::taskAt(int row) const
{
    const TaskListModel *tasks = currentList();
    // The pointer points into the current list model, so callers use it at once. A row outside the
    // list gives null.
    return tasks && row >= 0 && row < tasks->count() ? &tasks->at(row) : nullptr;
}

std::function<void(const QVariant &)> RealTimeOrdersController::reloadWhen(bool onlyOnTrue)
{
    // The QPointer skips the reload when the controller is gone by the time the opened page
    // closes. With onlyOnTrue, only a result Navigator::isTrue accepts reloads; otherwise any
    // close does.
    return [self = QPointer(this), onlyOnTrue](const QVariant &result) {
        if (self && (!onlyOnTrue || Navigator::isTrue(result)))
            self->fetchData(true);
    };
}

void RealTimeOrdersController::goToDetail(int row)
{
    const TaskModel *task = taskAt(row);
    if (!task || !navigator())
        return;
    const OrderStatusInfo &info = orderStatusInfo(m_status);
    QVariantMap arguments{
        {u"taskModel"_s, QVariant::fromValue(*task)},
        {u"cancelThird"_s, m_status == OrderStatus::third_pending || m_status == OrderStatus::third_assigned},
    };
    if (info.showRepair)
        arguments.insert(u"showRepair"_s, *info.showRepair);
    if (info.abnormal)
        arguments.insert(u"abnormal"_s, *info.abnormal);
    // A detail page still registered would keep the order it showed.
    if (container())
        container()->remove(u"OrderDetailController"_s);
    // The detail closes with true once it dispatched, finished or cancelled the order.
    navigator()->to(Page::OrderDetail, arguments, reloadWhen(true));
}

void RealTimeOrdersController::dispatchOrder(int row)
{
    const TaskModel *task = taskAt(row);
    if (!task || !navigator())
        return;
    // Removing the registered dispatch controller gives the new page its own controller instead of
    // one that showed an earlier order.
    if (container())
        container()->remove(u"DispatchOrderController"_s);
    navigator()->to(Page::DispatchOrder, {{u"model"_s, QVariant::fromValue(*task)}}, reloadWhen(true));
}

void RealTimeOrdersController::rebindButler(int row)
{
    const TaskModel *task = taskAt(row);
    // Reloads only when the butler page closes with true.
    if (task && navigator())
        navigator()->to(Page::SelectButler, {{u"model"_s, QVariant::fromValue(*task)}}, reloadWhen(true));
}

void RealTimeOrdersController::rebindRider(int row)
{
    const TaskModel *task = taskAt(row);
    // Without an order id there is nothing to send back, so no dialog opens.
    if (!task || !task->id || !navigator())
        return;
    const qint64 orderId = *task->id;
    DialogUtil::showDialog(navigator(), u"确认要将 "_s + task->title.value_or(QString()) + u" 派回台面？"_s,
                           {.onConfirm = [self = QPointer(this), orderId] {
                               // Runs on confirm. Nothing is sent when the controller is gone or
                               // m_rescheduling.take() fails; the answer releases it again, and
                               // only a success reloads the first page.
                               if (!self || !self->m_rescheduling.take())
                                   return;
                               HttpUtil(self->api())
                                   .post(QString::fromLatin1(DispatchOrderController::counterPath),
                                         {{u"orderId"_s, orderId}, {u"notAutoDispatchTo"_s, 1}}, self,
                                         [self](const HttpUtil::Answer &answer) {
                                             self->m_rescheduling.release();
                                             if (HttpUtil::succeeded(answer))
                                                 self->fetchData(true);
                                         },
                                         {.useLoading = true});
                           }});
}

QString RealTimeOrdersController::actionText() const
{
    // The statuses in the empty case get no action text; every status not listed falls to the
    // default text.
    switch (m_status) {
    case OrderStatus::pending:
    case OrderStatus::addressAbnormal:
        return u"派单"_s;
    case OrderStatus::delivering:
        return u"重回台面"_s;
    case OrderStatus::innerPrepare:
    case OrderStatus::third_pending:
    case OrderStatus::third_assigned:
    case OrderStatus::third_arrive_shop:
    case OrderStatus::third_delivering:
        return {};
    default:
        return u"改派"_s;
    }
}

void RealTimeOrdersController::tapAction(int row)
{
    // Statuses not listed here do nothing on tap.
    switch (m_status) {
    case OrderStatus::pending:
    case OrderStatus::addressAbnormal:
    case OrderStatus::abnormal:
    case OrderStatus::taking:
    case OrderStatus::preLoad:
    case OrderStatus::loading:
        dispatchOrder(row);
        break;
    case OrderStatus::delivering:
        rebindRider(row);
        break;
    case OrderStatus::loaded:
    case OrderStatus::arriving:
    case OrderStatus::arrived:
    case OrderStatus::relaying:
        rebindButler(row);
        break;
    default:
        break;
    }
}

BoardCardParts RealTimeOrdersController::cardParts() const
{
    using S = OrderStatus;
    // Each flag turns one part of a task card on for the current tab. The divider is hidden only
    // for innerPrepare and preLoad; the butler shows for relaying, loaded, arriving and arrived;
    // the loader for loading; the community for pending; the strip for arriving and arrived.
    const S s = m_status;
    return {
        .divider = s != S::innerPrepare && s != S::preLoad,
        .butler = s == S::relaying || s == S::loaded || s == S::arriving || s == S::arrived,
        .loader = s == S::loading,
        .community = s == S::pending,
        .strip = s == S::arriving || s == S::arrived,
    };
}

void RealTimeOrdersController::callRider(int row)
{
    const TaskModel *task = taskAt(row);
    // Calling the rider needs both a name and a mobile.
    if (task && task->riderName && task->riderMobile && urlUtil())
        urlUtil()->callWithNum(*task->riderName, *task->riderMobile);
}

void RealTimeOrdersController::callLoader(int row)
{
    const TaskModel *task = taskAt(row);
    // The loader needs only a mobile; a missing name is passed as empty.
    if (task && task->loaderMobile && urlUtil())
        urlUtil()->callWithNum(task->loaderName.value_or(QString()), *task->loaderMobile);
}

void RealTimeOrdersController::callButler(int row)
{
    const TaskModel *task = taskAt(row);
    // The butler needs a non-empty name and a mobile.
    if (task && task->butlerName && !task->butlerName->isEmpty() && task->butlerMobile && urlUtil())
        urlUtil()->callWithNum(*task->butlerName, *task->butlerMobile);
}

void RealTimeOrdersController::modifyTransfer(int card)
{
    const VehicleCardModel::Card *shown = m_vehicleCards->card(card);
    // An unknown card index, or a card without a banner, does nothing.
    if (!shown || !shown->banner)
        return;
    const auto &extra = shown->banner->extraData;
    // A banner carrying a transfer task opens that task's modification; otherwise the transfer
    // record opens for the banner's vehicle id.
    if (extra && extra->transferTask)
        jumpTransferModify(*extra->transferTask);
    else
        transferRecord(*shown->banner->vehicleId);
}

void RealTimeOrdersController::jumpTransferModify(const TransferTask &task)
{
    // Any close of the transfer pages reloads the first page, whatever the result.
    if (navigator())
        navigator()->to(Page::TransferTaskModify, {{u"transferTask"_s, QVariant::fromValue(task)}},
                        reloadWhen(false));
}

void RealTimeOrdersController::transferRecord(qint64 vehicleId)
{
    if (navigator())
        navigator()->to(Page::RecordTransfer, {{u"currentVehicleId"_s, vehicleId}}, reloadWhen(false));
}

void RealTimeOrdersController::openScan()
{
    // Returning from the scanner reloads the first page whatever it returns, while search opens
    // with no callback.
    if (navigator())
        navigator()->to(Page::CodeScan, {}, reloadWhen(false));
}

void RealTimeOrdersController::openSearch()
{
    if (navigator())
        navigator()->to(Page::SearchPage);
}

void RealTimeOrdersController::setLoadState(LoadState::State state)
{
    // Emits only on a real change, as setPageNo does.
    if (m_loadState == state)
        return;
    m_loadState = state;
    Q_EMIT loadStateChanged();
}

void RealTimeOrdersController::setPageNo(int pageNo)
{
    if (m_pageNo == pageNo)
        return;
    m_pageNo = pageNo;
    Q_EMIT pageNoChanged();
}
