/*
 * Writes dates by replacing format tokens, in the order year, month, day, hour, minute, second and
 * millisecond, with the numbers of a local date-time, where a doubled token pads to two digits.
 */
#include "app/utils/date_util.h"

using namespace Qt::StringLiterals;

namespace {

// One token pair: nothing without the short token; the long token padded to
// two digits when present, else the short token unpadded.
void replaceToken(QString &text, QChar token, const QString &longToken, int value)
{
    if (!text.contains(token))
        return;
    // Value 5 gives "05" for "MM" and "5" for a lone "M"; a value of 10 or more is never cut, so
    // "SSS" gives "07" for 7 ms and "123" for 123 ms.
    if (text.contains(longToken))
        text.replace(longToken, value < 10 ? u'0' + QString::number(value) : QString::number(value));
    else
        text.replace(token, QString::number(value));
}

} // namespace

QString DateUtil::formatDateMs(qint64 epochMs, const QString &format)
{
    return formatDate(getDateTimeByMs(epochMs), format);
}

QDateTime DateUtil::getDateTimeByMs(qint64 epochMs)
{
    // Local time is the device's zone, so the same instant can format differently on devices in
    // other zones.
    return QDateTime::fromMSecsSinceEpoch(epochMs, Qt::LocalTime);
}

QString DateUtil::formatDate(const QDateTime &dateTime, const QString &format)
{
    QString text = format;
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    // A format with "yy" but no "yyyy" takes the last two digits of the year: 2024 becomes "24".
    if (text.contains(u"yy"_s)) {
        const QString year = QString::number(date.year());
        if (text.contains(u"yyyy"_s))
            text.replace(u"yyyy"_s, year);
        else
            text.replace(u"yy"_s, year.right(2));
    }
    replaceToken(text, u'M', u"MM"_s, date.month());
    replaceToken(text, u'd', u"dd"_s, date.day());
    replaceToken(text, u'H', u"HH"_s, time.hour());
    replaceToken(text, u'm', u"mm"_s, time.minute());
    replaceToken(text, u's', u"ss"_s, time.second());
    replaceToken(text, u'S', u"SSS"_s, time.msec());
    return text;
}

QString DateUtil::formatSeconds(qint64 epochSeconds)
{
    return formatDateMs(epochSeconds * 1000, u"yyyy-MM-dd HH:mm:ss"_s);
}

QString DateUtil::getStringMMdd(const QDateTime &dateTime)
{
    const QDate date = dateTime.date();
    return u"%1-%2"_s.arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}
