#pragma once

#include "app/data/models/order_status.h"
#include "app/modules/shared/history_counts.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/statistics/controllers/live_counter_model.h"

#include <QColor>
#include <QVariantList>

class Env;
class JpushUtil;
class SocketIoService;
class UserService;

// The statistics tab: today's history counts with the on-time rates, and the
// doors into the order lists; the live counters come from the socket service.
class StatisticsController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    // Holds the live counters.
    Q_PROPERTY(
        SocketIoService *socketIoService READ socketIoService WRITE setSocketIoService NOTIFY servicesChanged)
    // A received push reloads today's counts.
    Q_PROPERTY(JpushUtil *jpushUtil READ jpushUtil WRITE setJpushUtil NOTIFY servicesChanged)
    // The vehicle flag, read once when the page starts.
    Q_PROPERTY(Env *env READ env WRITE setEnv NOTIFY servicesChanged)
    // The signed-in user's shop, read when the page starts.
    Q_PROPERTY(QString shopName READ shopName NOTIFY shopNameChanged)
    Q_PROPERTY(int periodIndex READ periodIndex NOTIFY countsChanged)
    Q_PROPERTY(qint64 finishedCount READ finishedCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 deliveredCount READ deliveredCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 overtimeCount READ overtimeCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 unfinishCount READ unfinishCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 canceledCount READ canceledCount NOTIFY countsChanged)
    Q_PROPERTY(QList<OriginOnTimeRate> onTimeRates READ onTimeRates NOTIFY countsChanged)
    Q_PROPERTY(QString onTimeRateText READ onTimeRateText NOTIFY countsChanged)
    Q_PROPERTY(bool onTimeRateLow READ onTimeRateLow NOTIFY countsChanged)
    // Whether the vehicle features were on when the page started.
    Q_PROPERTY(bool vehicleEnabled READ vehicleEnabled NOTIFY vehicleEnabledChanged)
    // The live counters panel's blocks; filled once when the page starts.
    Q_PROPERTY(LiveCounterModel *liveCounters READ liveCounters CONSTANT)

public:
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
    [[nodiscard]] QList<OriginOnTimeRate> onTimeRates() const { return m_onTimeRates; }
    [[nodiscard]] QString onTimeRateText() const
    {
        return OnTimeRateText::text(m_finishedCount, m_overtimeCount);
    }
    [[nodiscard]] bool onTimeRateLow() const
    {
        return OnTimeRateText::isLow(m_finishedCount, m_overtimeCount);
    }

    [[nodiscard]] bool vehicleEnabled() const { return m_vehicleEnabled; }
    [[nodiscard]] LiveCounterModel *liveCounters() const { return m_liveCounters; }
    // The live counter blocks, all four, in order; the vehicle-only ones are
    // left out when the vehicle features are off.
    [[nodiscard]] static QList<LiveCounterModel::Block> realTimeBlocks();
    // The title of the group of `status`, which is the board's page title.
    [[nodiscard]] static QString blockTitleFor(OrderStatus status);

    Q_INVOKABLE void loadOrdersWithPeriod(int index);
    Q_INVOKABLE void loadRealTime();
    Q_INVOKABLE void onRefresh();
    Q_INVOKABLE void gotoDetailList(int index, int status);
    // Opens the real-time order board of one counter.
    Q_INVOKABLE void goRealTimeOrdersView(int status);
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void openRankings();
    Q_INVOKABLE void openOfflineQrcode();

Q_SIGNALS:
    void shopNameChanged();
    void countsChanged();
    void vehicleEnabledChanged();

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
    QList<OriginOnTimeRate> m_onTimeRates;
    bool m_vehicleEnabled = false;
    LiveCounterModel *m_liveCounters;
    enum Load { History };
    AnswerTickets m_tickets;

    STATION_SERVICE(UserService, userService, setUserService)
    STATION_SERVICE(SocketIoService, socketIoService, setSocketIoService)
    STATION_SERVICE(JpushUtil, jpushUtil, setJpushUtil)
    STATION_SERVICE(Env, env, setEnv)
};
