/*
 * Drives the statistics tab. At start it reads the shop name and the vehicle flag, wires the
 * socket service's live counts and push notifications into updates, builds the fixed live counter
 * blocks, and loads today's history counts and a live count snapshot over HTTP. History answers
 * carry a ticket, so an older answer cannot overwrite a newer one. The snapshot is handed back to
 * the socket service together with the event version read before asking. The remaining methods
 * open other pages through the navigator.
 */
#include "app/modules/statistics/controllers/statistics_controller.h"

#include "app/data/models/real_time_count_model.h"
#include "app/navigation/navigator.h"
#include "app/services/socket_io_service.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"
#include "app/utils/jpush_util.h"
#include "env.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

struct Cell
{
    const char *label;
    OrderStatus status;
    const char *colour;
};

struct Block
{
    const char *title;
    const char *icon;
    bool vehicleOnly;
    QList<QList<Cell>> rows;
};

// The fixed panel layout has four blocks. Each block has an icon, a vehicle-only flag and rows of
// cells, and each cell names the order status it counts and its colour. The table is built once,
// as a function-local static, on the first call.
const QList<Block> &blocks()
{
    using S = OrderStatus;
    static const QList<Block> table{
        {"待处理订单",
         "assets/images/warning_icon.png",
         false,
         {{{"仓内准备", S::innerPrepare, "blue"},
           {"台面订单", S::pending, "blue"},
           {"配送异常", S::abnormal, "red"},
           {"定位异常", S::addressAbnormal, "red"}}}},
        {"无人车订单",
         "assets/images/vehicle_icon.png",
         true,
         {{{"待取货", S::preLoad, "green"},
           {"待装车", S::loading, "green"},
           {"已装车", S::loaded, "green"},
           {"在途中", S::arriving, "green"}},
          {{"待接力", S::arrived, "orange"}, {"接力中", S::relaying, "orange"}}}},
        {"骑手订单",
         "assets/images/rider_icon.png",
         false,
         {{{"待取货", S::taking, "blue"}, {"配送中", S::delivering, "blue"}}}},
        {"第三方订单",
         "assets/images/third_icon.png",
         true,
         {{{"待接单", S::third_pending, "blue"},
           {"已接单", S::third_assigned, "blue"},
           {"已到店", S::third_arrive_shop, "blue"},
           {"配送中", S::third_delivering, "blue"}}}},
    };
    return table;
}

} // namespace

StatisticsController::StatisticsController(QObject *parent)
    : PageController(parent), m_liveCounters(new LiveCounterModel(this))
{}

void StatisticsController::onInit(const QVariantMap &)
{
    if (userService()) {
        if (const auto user = userService()->currentUser())
            m_shopName = user->shopName.value_or(QString());
        Q_EMIT shopNameChanged();
    }
    // The panel's blocks are decided here, once: the cells never rebuild while the counters change.
    m_vehicleEnabled = env() && env()->isVehicleEnabled();
    Q_EMIT vehicleEnabledChanged();
    if (SocketIoService *socket = socketIoService()) {
        // Setting the counts before setBlocks lets the cell models be created with numbers already
        // in place. Every later realTimeCountChanged then pushes the socket's counts to all cells.
        m_liveCounters->setCounts(socket->realTimeCount());
        connect(socket, &SocketIoService::realTimeCountChanged, this,
                [this, socket] { m_liveCounters->setCounts(socket->realTimeCount()); });
    }
    m_liveCounters->setBlocks(realTimeBlocks(), m_vehicleEnabled);
    if (jpushUtil())
        connect(jpushUtil(), &JpushUtil::notificationReceived, this, [this] { loadOrdersWithPeriod(0); });
    loadOrdersWithPeriod(0);
    loadRealTime();
}

QList<LiveCounterModel::Block> StatisticsController::realTimeBlocks()
{
    QList<LiveCounterModel::Block> result;
    for (const Block &block : blocks()) {
        // A block's rows are flattened into one list of cells in table order. Each cell carries
        // its status as the numeric code and starts with no count.
        LiveCounterModel::Block shown{
            QString::fromUtf8(block.title), QString::fromLatin1(block.icon), block.vehicleOnly, {}};
        for (const auto &row : block.rows) {
            for (const Cell &cell : row) {
                shown.cells.append({QString::fromUtf8(cell.label),
                                    statusCode(cell.status),
                                    QString::fromLatin1(cell.colour),
                                    {}});
            }
        }
        result.append(shown);
    }
    return result;
}

QString StatisticsController::blockTitleFor(OrderStatus status)
{
    return orderGroupTitle(orderGroupOf(status));
}

void StatisticsController::loadOrdersWithPeriod(int index)
{
    const AnswerTickets::Ticket ticket = m_tickets.issue(History);
    // The period goes out one-based: index 0 is sent as period 1.
    HttpUtil(api()).post(
        QString::fromLatin1(HistoryAnswer::path), {{u"period"_s, index + 1}}, this,
        [this, ticket](const HttpUtil::Answer &answer) {
            // A push and a pull ask for the same period: the newest answer that came is shown,
            // also when a later load fails.
            if (!HttpUtil::succeeded(answer) || !m_tickets.take(History, ticket))
                return;
            // Each count falls back to its current value when the answer lacks it, except
            // deliveredCount, which falls back to 0.
            m_finishedCount = HistoryAnswer::count(*answer, u"finishedCount"_s, m_finishedCount);
            m_deliveredCount = HistoryAnswer::count(*answer, u"deliveredCount"_s, 0);
            m_overtimeCount = HistoryAnswer::count(*answer, u"overtimeCount"_s, m_overtimeCount);
            m_unfinishCount = HistoryAnswer::count(*answer, u"unfinishCount"_s, m_unfinishCount);
            m_canceledCount = HistoryAnswer::count(*answer, u"canceledCount"_s, m_canceledCount);
            m_onTimeRates = HistoryAnswer::onTimeRates(*answer);
            Q_EMIT countsChanged();
        },
        {.useLoading = true});
}

void StatisticsController::loadRealTime()
{
    // A live event that arrives while the snapshot is on its way is newer than it.
    const quint64 askedAt = socketIoService() ? socketIoService()->countVersion() : 0;
    HttpUtil(api()).post(QString::fromLatin1(countPath), {}, this,
                         [this, askedAt](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             // The live counts are not set here. The snapshot goes to the socket
                             // service with the version read before the request, and the panel
                             // follows only through the realTimeCountChanged connection made in
                             // onInit.
                             if (socketIoService())
                                 socketIoService()->setSnapshot(
                                     RealTimeCountModel::fromJson(answer->object()), askedAt);
                         },
                         {.useLoading = true});
}

void StatisticsController::onRefresh()
{
    // Pull-to-refresh reloads the held period and a fresh live snapshot.
    loadOrdersWithPeriod(m_periodIndex);
    loadRealTime();
}

void StatisticsController::gotoDetailList(int index, int status)
{
    // The period is one-based on the wire, as in loadOrdersWithPeriod. The status code is passed
    // through as given.
    if (navigator())
        navigator()->to(Page::OrderListPage, {{u"period"_s, index + 1}, {u"status"_s, status}});
}

void StatisticsController::goRealTimeOrdersView(int status)
{
    // A status code with no OrderStatus opens nothing. The board's title is the group title of
    // that status.
    const auto orderStatus = orderStatusFromCode(status);
    if (!orderStatus || !navigator())
        return;
    navigator()->to(Page::RealTimeOrders, {{u"status"_s, status}, {u"title"_s, blockTitleFor(*orderStatus)}});
}

void StatisticsController::openSettings()
{
    if (navigator())
        navigator()->to(Page::SettingPage);
}

void StatisticsController::openRankings()
{
    if (navigator())
        navigator()->to(Page::RankingData);
}

void StatisticsController::openOfflineQrcode()
{
    // The offline QR code page opens only when the vehicle features were on at page start.
    if (navigator() && m_vehicleEnabled)
        navigator()->to(Page::OfflineQrcode);
}
