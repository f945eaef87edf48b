/*
 * Checks DateUtil's pattern formatting of QDateTime values, its epoch-millisecond variants and the
 * month-day helper through data-driven rows. Patterns use y, M, d, H, m, s and S tokens: a doubled
 * token pads to two digits, a single one does not, and text without tokens passes through
 * unchanged. The millisecond test compares with Qt's own local-time formatting so it holds in any
 * time zone, and checks exact text only when the offset is eight hours.
 */
#include "app/utils/date_util.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstDateUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formatDate_data();
    void formatDate();
    void formatDateMsIsLocalTime();
    void monthAndDay_data();
    void monthAndDay();
};

void TstDateUtil::formatDate_data()
{
    QTest::addColumn<QDateTime>("when");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Single-digit fields, 9:05:07.004, test padding; 23:59:58.123 tests values already two or
    // three digits wide.
    const QDateTime may3(QDate(2024, 5, 3), QTime(9, 5, 7, 4));
    const QDateTime dec31(QDate(2023, 12, 31), QTime(23, 59, 58, 123));
    QTest::newRow("full time") << may3 << u"yyyy-MM-dd HH:mm:ss"_s << u"2024-05-03 09:05:07"_s;
    QTest::newRow("hours and minutes") << may3 << u"HH:mm"_s << u"09:05"_s;
    QTest::newRow("day of the cabinet code") << may3 << u"yyyyMMdd"_s << u"20240503"_s;
    QTest::newRow("two-digit values") << dec31 << u"yyyy-MM-dd HH:mm:ss"_s << u"2023-12-31 23:59:58"_s;
    QTest::newRow("short tokens unpadded") << may3 << u"yyyy/M/d H:m:s"_s << u"2024/5/3 9:5:7"_s;
    QTest::newRow("only yy") << may3 << u"yy-MM"_s << u"24-05"_s;
    QTest::newRow("no tokens") << may3 << u"今天"_s << u"今天"_s;
    // A null pattern must give a null result.
    QTest::newRow("empty") << may3 << QString() << QString();
    // The long millisecond token pads like the others: one zero below 10.
    QTest::newRow("milliseconds") << may3 << u"ss.SSS"_s << u"07.04"_s;
    // A single S still prints all of 123: short tokens drop padding but never truncate.
    QTest::newRow("milliseconds three digits") << dec31 << u"s.S"_s << u"58.123"_s;
    // Capital M is the month and lower-case m the minute: 12 and 59.
    QTest::newRow("month and minute apart") << dec31 << u"M m"_s << u"12 59"_s;
}

void TstDateUtil::formatDate()
{
    QFETCH(QDateTime, when);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(DateUtil::formatDate(when, format), expected);
}

void TstDateUtil::formatDateMsIsLocalTime()
{
    // The tests run with TZ=Asia/Shanghai (UTC+8).
    const qint64 ms = QDateTime(QDate(2024, 5, 3), QTime(1, 5, 7), Qt::UTC).toMSecsSinceEpoch();
    QCOMPARE(DateUtil::formatDateMs(ms, u"yyyy-MM-dd HH:mm:ss"_s),
             QDateTime::fromMSecsSinceEpoch(ms).toString(u"yyyy-MM-dd HH:mm:ss"_s));
    // Exact text is checked only where the offset is +8 hours: 01:05 UTC becomes 09:05 on the same
    // day.
    if (QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc() == 8 * 3600)
        QCOMPARE(DateUtil::formatDateMs(ms, u"yyyyMMdd HH:mm"_s), u"20240503 09:05"_s);
    // getDateTimeByMs must round-trip to the same epoch milliseconds.
    QCOMPARE(DateUtil::getDateTimeByMs(ms).toMSecsSinceEpoch(), ms);
}

void TstDateUtil::monthAndDay_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3 May") << QDate(2024, 5, 3) << u"05-03"_s;
    QTest::newRow("31 December") << QDate(2024, 12, 31) << u"12-31"_s;
}

void TstDateUtil::monthAndDay()
{
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    // Only month and day appear, each padded to two digits.
    QCOMPARE(DateUtil::getStringMMdd(QDateTime(date, QTime(12, 0))), expected);
}

STATION_TEST_MAIN(TstDateUtil)
#include "tst_date_util.moc"
