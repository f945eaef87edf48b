#pragma once

#include "app/data/models/order_status.h"
#include "app/modules/page_controller.h"

#include <QColor>
#include <QVariantList>

// The codes the dashboard pages send as "period".
enum class StatisticsPeriod : int { today = 1, thisMonth = 2, lastMonth = 3, customRange = 4 };

// The codes of the history list's "status".
enum class HistoryFilter : int { finished = 0, overtime = 1, abnormal = 2, canceled = 4, externalEleme = 5, selfTaken = 6 };

// The on-time rate f / (f + o) as the dashboard shows it.
namespace OnTimeRateText {
// "95.0%"; "100.0%" when there is nothing finished or late.
[[nodiscard]] QString text(qint64 finished, qint64 overtime);
// Below 95 % the rate is drawn in red.
[[nodiscard]] bool isLow(qint64 finished, qint64 overtime);
} // namespace OnTimeRateText

// Reading "/shop/order/history" answers, shared by the statistics tab and the rankings page.
namespace HistoryAnswer {
// The count under `key`, `fallback` when it is absent or not a whole number.
[[nodiscard]] qint64 count(const QVariantMap &answer, const QString &key, qint64 fallback);
// "onTimeRates" as {"originName", "rate"} entries for the views.
[[nodiscard]] QVariantList onTimeRates(const QVariantMap &answer);
} // namespace HistoryAnswer

// The statistics tab: today's history counts with the on-time rates, and the
// doors into the order lists; the live counters come from the socket service.
class StatisticsController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // The signed-in user's shop, read when the page starts.
    Q_PROPERTY(QString shopName READ shopName NOTIFY shopNameChanged)
    Q_PROPERTY(int periodIndex READ periodIndex NOTIFY countsChanged)
    Q_PROPERTY(qint64 finishedCount READ finishedCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 deliveredCount READ deliveredCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 overtimeCount READ overtimeCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 unfinishCount READ unfinishCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 canceledCount READ canceledCount NOTIFY countsChanged)
    Q_PROPERTY(QVariantList onTimeRates READ onTimeRates NOTIFY countsChanged)
    Q_PROPERTY(QString onTimeRateText READ onTimeRateText NOTIFY countsChanged)
    Q_PROPERTY(bool onTimeRateLow READ onTimeRateLow NOTIFY countsChanged)
    Q_PROPERTY(QVariantList realTimeBlocks READ realTimeBlocks CONSTANT)

public:
    static constexpr auto historyPath = "/shop/order/history";
    static constexpr auto countPath = "/shop/order/count";

    explicit StatisticsController(QObject *parent = nullptr);

    [[nodiscard]] QString shopName() const { return m_shopName; }
    [[nodiscard]] int periodIndex() const { return m_periodIndex; }
    [[nodiscard]] qint64 finishedCount() const { return m_finishedCount; }
    [[nodiscard]] qint64 deliveredCount() const { return m_deliveredCount; }
    [[nodiscard]] qint64 overtimeCount() const { return m_overtimeCount; }
    [[nodiscard]] qint64 unfinishCount() const { return m_unfinishCount; }
    [[nodiscard]] qint64 canceledCount() const { return m_canceledCount; }
    // Each entry: {"originName", "rate"} as the server sent them.
    [[nodiscard]] QVariantList onTimeRates() const { return m_onTimeRates; }
    [[nodiscard]] QString onTimeRateText() const { return OnTimeRateText::text(m_finishedCount, m_overtimeCount); }
    [[nodiscard]] bool onTimeRateLow() const { return OnTimeRateText::isLow(m_finishedCount, m_overtimeCount); }

    // The live counter blocks, all four: {"title", "icon", "vehicleOnly",
    // "rows": [[{"label", "key", "status", "colour"}]]}; the view leaves the
    // vehicle-only ones out when the vehicle features are off.
    [[nodiscard]] static QVariantList realTimeBlocks();
    // The title of the block whose cells include `status`.
    [[nodiscard]] static QString blockTitleFor(OrderStatus status);

    Q_INVOKABLE void loadOrdersWithPeriod(int index);
    Q_INVOKABLE void loadRealTime();
    Q_INVOKABLE void onRefresh();
    Q_INVOKABLE void gotoDetailList(int index, int status);
    // Opens the real-time order board of one counter.
    Q_INVOKABLE void goRealTimeOrdersView(int status);

Q_SIGNALS:
    void shopNameChanged();
    void countsChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    QString m_shopName;
    int m_periodIndex = 0;
    qint64 m_finishedCount = 0;
    qint64 m_deliveredCount = 0;
    qint64 m_overtimeCount = 0;
    qint64 m_unfinishCount = 0;
    qint64 m_canceledCount = 0;
    QVariantList m_onTimeRates;
};
