/*
 * Formats numbers for QML. getDisplay shortens counts through formatNum's two-decimal truncation,
 * durationSecondDisPlay splits seconds into units, and getPhoneNum strips blanks. All of them are
 * static and share no state.
 */
#include "app/utils/num_util.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

using namespace Qt::StringLiterals;

QString NumDisplayUtil::getDisplay(qint64 count)
{
    if (count < 1000)
        return QString::number(count);
    // For example, 1234 becomes 1.234 and then "1.23k". From 10000 the unit is ten thousand, so
    // 12345 gives "1.23w".
    if (count < 10000)
        return formatNum(double(count) / 1000) + u'k';
    return formatNum(double(count) / 10000) + u'w';
}

QString NumDisplayUtil::formatNum(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // The shortest text keeps every decimal the double has, so cutting at two truncates: 1.239
    // gives "1.239", then "1.23". Non-finite values come back as Qt writes them.
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0 && text.size() - point - 1 >= 2)
        return text.left(point + 3);
    // Fewer than two decimals: the number is exact at two.
    return QString::number(value, 'f', 2);
}

QString NumDisplayUtil::durationSecondDisPlay(qint64 seconds, bool useHours)
{
    // The sign is dropped, so -65 reads like 65. Once hours show, seconds are left out.
    const qint64 total = seconds < 0 ? -seconds : seconds;
    const qint64 hours = total / 3600;
    const qint64 minutes = total % 3600 / 60;
    const qint64 secs = total % 60;
    if (hours == 0)
        return u' ' + (minutes > 0 ? QString::number(minutes) + u"分"_s : QString()) + QString::number(secs) +
               u"秒"_s;
    if (hours >= 24 && !useHours)
        return u' ' + QString::number(double(hours) / 24, 'f', 1) + u"天"_s;
    return u' ' + QString::number(hours) + u"时"_s +
           (minutes > 0 ? QString::number(minutes) + u"分"_s : QString());
}

QString NumDisplayUtil::getPhoneNum(const QString &text)
{
    // Unicode blanks count (a full-width space typed by an input method, too).
    static const QRegularExpression blanks(u"\\s+\\b|\\b\\s"_s,
                                           QRegularExpression::UseUnicodePropertiesOption);
    return QString(text).remove(blanks);
}
