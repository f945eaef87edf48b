/*
 * Converts fields of history answers into the dashboard's numbers and texts. The on-time rate is
 * finished divided by finished plus overtime.
 */
#include "app/modules/shared/history_counts.h"

using namespace Qt::StringLiterals;

namespace OnTimeRateText {

QString text(qint64 finished, qint64 overtime)
{
    // No finished or late orders counts as fully on time, which also avoids a division by zero.
    if (finished + overtime <= 0)
        return u"100.0%"_s;
    // 19 finished and 1 late give 19 / 20 × 100 = 95.0, shown as "95.0%".
    const double rate = double(finished) / double(finished + overtime) * 100.0;
    return QString::number(rate, 'f', 1) + u'%';
}

bool isLow(qint64 finished, qint64 overtime)
{
    if (finished + overtime <= 0)
        return false;
    // 19 and 1 give exactly 0.95, which is not low; 18 and 2 give 0.90, which is low.
    return double(finished) / double(finished + overtime) < 0.95;
}

} // namespace OnTimeRateText

namespace HistoryAnswer {

qint64 count(const QVariantMap &answer, const QString &key, qint64 fallback)
{
    const QVariant value = answer.value(key);
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    // An absent, null or non-numeric value yields fallback; a text such as "12" still converts.
    return value.isValid() && !value.isNull() && ok ? number : fallback;
}

QList<OriginOnTimeRate> onTimeRates(const QVariantMap &answer)
{
    QList<OriginOnTimeRate> rates;
    for (const QVariant &entry : answer.value(u"onTimeRates"_s).toList()) {
        const QVariantMap rate = entry.toMap();
        rates.append({rate.value(u"originName"_s).toString(), rate.value(u"rate"_s).toString()});
    }
    return rates;
}

} // namespace HistoryAnswer
