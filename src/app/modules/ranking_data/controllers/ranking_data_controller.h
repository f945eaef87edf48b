#pragma once

#include "app/modules/shared/history_counts.h"
#include "app/modules/shared/page_controller.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariant>

// A row of a ranking as the server wrote it; a field it left out is undefined in QML.
struct RankingRow
{
    Q_GADGET
    QML_VALUE_TYPE(rankingRow)
    Q_PROPERTY(QVariant ranking MEMBER ranking)
    Q_PROPERTY(QVariant name MEMBER name)
    Q_PROPERTY(QVariant taskCount MEMBER taskCount)
    Q_PROPERTY(QVariant onTimeRate MEMBER onTimeRate)

public:
    QVariant ranking;
    QVariant name;
    QVariant taskCount;
    QVariant onTimeRate;

    friend bool operator==(const RankingRow &, const RankingRow &) = default;
};

// The rankings page: history counts of a chosen period (or a custom range)
// and the ranking of one kind. An answer for a period, tab or range that is no
// longer the one shown is dropped.
class Env;
class UserService;

class RankingDataController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    // The vehicle flag decides the periods and rankings offered, once, when the page starts.
    Q_PROPERTY(Env *env READ env WRITE setEnv NOTIFY servicesChanged)
    Q_PROPERTY(QStringList periodTitles READ periodTitles NOTIFY titlesChanged)
    Q_PROPERTY(QStringList rankTitles READ rankTitles NOTIFY titlesChanged)
    // The signed-in user's shop, read when the page starts.
    Q_PROPERTY(QString shopName READ shopName NOTIFY shopNameChanged)
    Q_PROPERTY(int periodIndex READ periodIndex NOTIFY periodIndexChanged)
    Q_PROPERTY(int rankIndex READ rankIndex NOTIFY rankIndexChanged)
    Q_PROPERTY(bool isCustomRange READ isCustomRange NOTIFY periodIndexChanged)
    Q_PROPERTY(qint64 finishedCount READ finishedCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 deliveredCount READ deliveredCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 overtimeCount READ overtimeCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 externalElemeCount READ externalElemeCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 selfTakenCount READ selfTakenCount NOTIFY countsChanged)
    Q_PROPERTY(qint64 canceledCount READ canceledCount NOTIFY countsChanged)
    Q_PROPERTY(QString onTimeRateText READ onTimeRateText NOTIFY countsChanged)
    Q_PROPERTY(bool onTimeRateLow READ onTimeRateLow NOTIFY countsChanged)
    Q_PROPERTY(QList<OriginOnTimeRate> onTimeRates READ onTimeRates NOTIFY countsChanged)
    Q_PROPERTY(QList<RankingRow> rankings READ rankings NOTIFY rankingsChanged)
    Q_PROPERTY(QDateTime startDate READ startDate NOTIFY rangeChanged)
    Q_PROPERTY(QDateTime endDate READ endDate NOTIFY rangeChanged)
    Q_PROPERTY(QString rangeText READ rangeText NOTIFY rangeChanged)

public:
    static constexpr auto rankingPath = "/shop/ranking";
    static constexpr int customRangeIndex = 3;

    // The title lists follow the vehicle features at the time it is built.
    explicit RankingDataController(QObject *parent = nullptr);

    [[nodiscard]] QStringList periodTitles() const { return m_periodTitles; }
    [[nodiscard]] QStringList rankTitles() const { return m_rankTitles; }
    [[nodiscard]] QString shopName() const { return m_shopName; }
    [[nodiscard]] int periodIndex() const { return m_periodIndex; }
    [[nodiscard]] int rankIndex() const { return m_rankIndex; }
    [[nodiscard]] bool isCustomRange() const { return m_periodIndex >= customRangeIndex; }
    [[nodiscard]] qint64 finishedCount() const { return m_finishedCount; }
    [[nodiscard]] qint64 deliveredCount() const { return m_deliveredCount; }
    [[nodiscard]] qint64 overtimeCount() const { return m_overtimeCount; }
    [[nodiscard]] qint64 externalElemeCount() const { return m_externalElemeCount; }
    [[nodiscard]] qint64 selfTakenCount() const { return m_selfTakenCount; }
    [[nodiscard]] qint64 canceledCount() const { return m_canceledCount; }
    [[nodiscard]] QString onTimeRateText() const;
    [[nodiscard]] bool onTimeRateLow() const;
    [[nodiscard]] QList<OriginOnTimeRate> onTimeRates() const { return m_onTimeRates; }
    [[nodiscard]] QList<RankingRow> rankings() const { return m_rankings; }
    [[nodiscard]] QDateTime startDate() const { return m_startDate; }
    [[nodiscard]] QDateTime endDate() const { return m_endDate; }
    // "MM-dd - MM-dd" of the custom range.
    [[nodiscard]] QString rangeText() const;

    // The name a ranking row shows: on the vehicle tab a name longer than six
    // characters loses its first six; a missing one is "无名氏".
    Q_INVOKABLE static QString displayName(const QVariant &name, bool isVehicle);
    // The shortest decimal text with at least one decimal (98.5, 100.0).
    Q_INVOKABLE static QString rateText(const QVariant &rate);

    Q_INVOKABLE void loadOrdersWithPeriod(int index, bool useLoading = false);
    Q_INVOKABLE void loadOrdersWith(const QString &startText, const QString &endText);
    Q_INVOKABLE void fetchRankingWithPeriod(int periodIndex, int rankIndex);
    Q_INVOKABLE void onPeriodChanged(int index);
    Q_INVOKABLE void onTapRankTitle(int index);
    Q_INVOKABLE void onPageChanged(int index);
    Q_INVOKABLE int getIndexWithTitle(const QString &title) const
    {
        return int(m_periodTitles.indexOf(title));
    }
    // Opens the date-range picker; its choice goes to applyRange.
    Q_INVOKABLE void selectDataPeriod();
    // A range from the picker; a missing end means the start's day alone.
    Q_INVOKABLE void applyRange(const QDateTime &start, const QDateTime &end = {});
    Q_INVOKABLE void gotoDetailList(int periodIndex, int status);

Q_SIGNALS:
    void titlesChanged();
    void shopNameChanged();
    void periodIndexChanged();
    void rankIndexChanged();
    void countsChanged();
    void rankingsChanged();
    void rangeChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    void postHistory(const QVariantMap &fields, bool useLoading);
    void applyHistory(const QVariantMap &answer);

    QStringList m_periodTitles;
    QStringList m_rankTitles;
    QString m_shopName;
    int m_periodIndex = 0;
    int m_rankIndex = 0;
    qint64 m_finishedCount = 0;
    qint64 m_deliveredCount = 0;
    qint64 m_overtimeCount = 0;
    qint64 m_externalElemeCount = 0;
    qint64 m_selfTakenCount = 0;
    qint64 m_canceledCount = 0;
    QList<OriginOnTimeRate> m_onTimeRates;
    QList<RankingRow> m_rankings;
    QDateTime m_startDate = QDateTime::currentDateTime();
    QDateTime m_endDate = m_startDate;
    // Every choice of period, range or rank sends anew: only the latest answer of each kind is shown.
    enum Load { History, Ranking };
    AnswerTickets m_tickets;

    STATION_SERVICE(UserService, userService, setUserService)
    STATION_SERVICE(Env, env, setEnv)
};
