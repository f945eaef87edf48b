#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// What the dashboard pages (the statistics tab and the rankings page) read
// of "/shop/order/history" answers, and the codes they send.

// The codes the dashboard pages send as "period".
enum class StatisticsPeriod : int { today = 1, thisMonth = 2, lastMonth = 3, customRange = 4 };

// The codes of the history list's "status".
enum class HistoryFilter : int {
    finished = 0,
    overtime = 1,
    abnormal = 2,
    canceled = 4,
    externalEleme = 5,
    selfTaken = 6
};

// The on-time rate f / (f + o) as the dashboard shows it.
namespace OnTimeRateText {
// "95.0%"; "100.0%" when there is nothing finished or late.
[[nodiscard]] QString text(qint64 finished, qint64 overtime);
// Below 95 % the rate is drawn in red.
[[nodiscard]] bool isLow(qint64 finished, qint64 overtime);
} // namespace OnTimeRateText

// The on-time rate of one order origin as the band under the rate shows it:
// the origin's name and the rate's text (both empty when not text).
struct OriginOnTimeRate
{
    Q_GADGET
    QML_VALUE_TYPE(originOnTimeRate)
    Q_PROPERTY(QString originName MEMBER originName)
    Q_PROPERTY(QString rate MEMBER rate)

public:
    QString originName;
    QString rate;

    friend bool operator==(const OriginOnTimeRate &, const OriginOnTimeRate &) = default;
};

// Reading "/shop/order/history" answers, shared by the statistics tab and the rankings page.
namespace HistoryAnswer {
inline constexpr auto path = "/shop/order/history";

// The count under `key`, `fallback` when it is absent or not a whole number.
[[nodiscard]] qint64 count(const QVariantMap &answer, const QString &key, qint64 fallback);
// "onTimeRates", one entry per element.
[[nodiscard]] QList<OriginOnTimeRate> onTimeRates(const QVariantMap &answer);
} // namespace HistoryAnswer
