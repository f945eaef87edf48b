#include "app/modules/statistics/controllers/statistics_controller.h"

#include "app/app_context.h"
#include "app/data/models/real_time_count_model.h"
#include "app/routes/navigator.h"
#include "app/services/user_service.h"
#include "app/services/socket_io_service.h"
#include "app/utils/http_util.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace OnTimeRateText {

QString text(qint64 finished, qint64 overtime)
{
    if (finished + overtime <= 0)
        return u"100.0%"_s;
    const double rate = double(finished) / double(finished + overtime) * 100.0;
    return QString::number(rate, 'f', 1) + u'%';
}

bool isLow(qint64 finished, qint64 overtime)
{
    if (finished + overtime <= 0)
        return false;
    return double(finished) / double(finished + overtime) < 0.95;
}

} // namespace OnTimeRateText

namespace HistoryAnswer {

qint64 count(const QVariantMap &answer, const QString &key, qint64 fallback)
{
    const QVariant value = answer.value(key);
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return value.isValid() && !value.isNull() && ok ? number : fallback;
}

QVariantList onTimeRates(const QVariantMap &answer)
{
    QVariantList rates;
    for (const QVariant &entry : answer.value(u"onTimeRates"_s).toList()) {
        const QVariantMap rate = entry.toMap();
        rates.append(QVariantMap{{u"originName"_s, rate.value(u"originName"_s).toString()},
                                 {u"rate"_s, rate.value(u"rate"_s).toString()}});
    }
    return rates;
}

} // namespace HistoryAnswer

namespace {

struct Cell
{
    const char *label;
    const char *key;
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

const QList<Block> &blocks()
{
    using S = OrderStatus;
    static const QList<Block> table{
        {"待处理订单", "assets/images/warning_icon.png", false,
         {{{"仓内准备", "preparing", S::innerPrepare, "blue"},
           {"台面订单", "pending", S::pending, "blue"},
           {"配送异常", "abnormal", S::abnormal, "red"},
           {"定位异常", "abnormalAddress", S::addressAbnormal, "red"}}}},
        {"无人车订单", "assets/images/vehicle_icon.png", true,
         {{{"待取货", "loaderTaking", S::preLoad, "green"},
           {"待装车", "loading", S::loading, "green"},
           {"已装车", "loaded", S::loaded, "green"},
           {"在途中", "arriving", S::arriving, "green"}},
          {{"待接力", "arrived", S::arrived, "orange"}, {"接力中", "relaying", S::relaying, "orange"}}}},
        {"骑手订单", "assets/images/rider_icon.png", false,
         {{{"待取货", "taking", S::taking, "blue"}, {"配送中", "delivering", S::delivering, "blue"}}}},
        {"第三方订单", "assets/images/third_icon.png", true,
         {{{"待接单", "externalCreated", S::third_pending, "blue"},
           {"已接单", "externalAccepted", S::third_assigned, "blue"},
           {"已到店", "externalArrived", S::third_arrive_shop, "blue"},
           {"配送中", "externalDelivering", S::third_delivering, "blue"}}}},
    };
    return table;
}

} // namespace

StatisticsController::StatisticsController(QObject *parent)
    : PageController(parent)
{
}

void StatisticsController::onInit(const QVariantMap &)
{
    if (app() && app()->userService()) {
        if (const auto user = app()->userService()->currentUser())
            m_shopName = user->shopName.value_or(QString());
        Q_EMIT shopNameChanged();
    }
    loadOrdersWithPeriod(0);
    loadRealTime();
}

QVariantList StatisticsController::realTimeBlocks()
{
    QVariantList result;
    for (const Block &block : blocks()) {
        QVariantList rows;
        for (const auto &row : block.rows) {
            QVariantList cells;
            for (const Cell &cell : row) {
                cells.append(QVariantMap{{u"label"_s, QString::fromUtf8(cell.label)},
                                         {u"key"_s, QString::fromLatin1(cell.key)},
                                         {u"status"_s, statusCode(cell.status)},
                                         {u"colour"_s, QString::fromLatin1(cell.colour)}});
            }
            rows.append(QVariant(cells));
        }
        result.append(QVariantMap{{u"title"_s, QString::fromUtf8(block.title)},
                                  {u"icon"_s, QString::fromLatin1(block.icon)},
                                  {u"vehicleOnly"_s, block.vehicleOnly},
                                  {u"rows"_s, rows}});
    }
    return result;
}

QString StatisticsController::blockTitleFor(OrderStatus status)
{
    for (const Block &block : blocks()) {
        for (const auto &row : block.rows) {
            for (const Cell &cell : row) {
                if (cell.status == status)
                    return QString::fromUtf8(block.title);
            }
        }
    }
    return {};
}

void StatisticsController::loadOrdersWithPeriod(int index)
{
    HttpUtil(app()).post(
        QString::fromLatin1(historyPath), {{u"period"_s, index + 1}}, this,
        [this, index](const HttpUtil::Answer &answer) {
            if (!HttpUtil::succeeded(answer))
                return;
            // An answer for a period that is no longer shown is dropped.
            if (index != m_periodIndex)
                return;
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
    HttpUtil(app()).post(
        QString::fromLatin1(countPath), {}, this,
        [this](const HttpUtil::Answer &answer) {
            if (!HttpUtil::succeeded(answer))
                return;
            if (app() && app()->socketIoService()) {
                app()->socketIoService()->setRealTimeCount(
                    RealTimeCountModel::fromJson(QJsonObject::fromVariantMap(*answer)));
            }
        },
        {.useLoading = true});
}

void StatisticsController::onRefresh()
{
    loadOrdersWithPeriod(m_periodIndex);
    loadRealTime();
}

void StatisticsController::gotoDetailList(int index, int status)
{
    if (app() && app()->navigator())
        app()->navigator()->to(u"OrderListPageView"_s, {{u"period"_s, index + 1}, {u"status"_s, status}});
}

void StatisticsController::goRealTimeOrdersView(int status)
{
    const auto orderStatus = orderStatusFromCode(status);
    if (!orderStatus || !app() || !app()->navigator())
        return;
    app()->navigator()->to(u"RealTimeOrdersView"_s,
                               {{u"status"_s, status}, {u"title"_s, blockTitleFor(*orderStatus)}});
}
