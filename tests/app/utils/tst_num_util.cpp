/*
 * Data-driven checks of NumDisplayUtil's count, decimal and duration formatting, its phone-number
 * blank stripping, and RegUtil::isPhone. Each test slot pairs with a _data slot whose rows QFETCH
 * reads back by column name, so column names and types must match between the two.
 */
#include "app/utils/num_util.h"
#include "app/utils/reg_util.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstNumUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void display_data();
    void display();
    void formatNum_data();
    void formatNum();
    void duration_data();
    void duration();
    void phoneNum_data();
    void phoneNum();
    void isPhone_data();
    void isPhone();
};

// Counts below 1000 print as they are. From 1000 the value is divided by 1000 with a k suffix, and
// from 10000 by 10000 with a w suffix, always with two decimals cut rather than rounded: 1999
// gives 1.999, cut to 1.99k. 1500000 gives 150.00w, with no larger unit above w.
void TstNumUtil::display_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << qint64(0) << u"0"_s;
    QTest::newRow("999") << qint64(999) << u"999"_s;
    QTest::newRow("1000") << qint64(1000) << u"1.00k"_s;
    QTest::newRow("1234") << qint64(1234) << u"1.23k"_s;
    QTest::newRow("1999 cut not rounded") << qint64(1999) << u"1.99k"_s;
    QTest::newRow("9999") << qint64(9999) << u"9.99k"_s;
    QTest::newRow("10000") << qint64(10000) << u"1.00w"_s;
    QTest::newRow("12345") << qint64(12345) << u"1.23w"_s;
    QTest::newRow("1500000") << qint64(1500000) << u"150.00w"_s;
}

void TstNumUtil::display()
{
    QFETCH(qint64, count);
    QFETCH(QString, expected);
    QCOMPARE(NumDisplayUtil::getDisplay(count), expected);
}

// Two decimals by truncation toward zero, not rounding: 1.239 and 0.999 lose their third digit,
// and -1.239 becomes -1.23, not -1.24.
void TstNumUtil::formatNum_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("1.0") << 1.0 << u"1.00"_s;
    QTest::newRow("1.5") << 1.5 << u"1.50"_s;
    QTest::newRow("1.239") << 1.239 << u"1.23"_s;
    QTest::newRow("0.999") << 0.999 << u"0.99"_s;
    QTest::newRow("2.25") << 2.25 << u"2.25"_s;
    QTest::newRow("0") << 0.0 << u"0.00"_s;
    QTest::newRow("negative") << -1.239 << u"-1.23"_s;
}

void TstNumUtil::formatNum()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(NumDisplayUtil::formatNum(value), expected);
}

// Every result starts with one space. Below 60 s only seconds show, and below an hour minutes and
// seconds. From an hour on, hours and minutes show, with zero minutes dropped: 3600 is 1 hour
// only, 5400 is 1 hour 30 minutes, and 86399 drops its 59 seconds. From 86400 the result is days
// with one decimal, so 36 h is 1.5 days. With useHours set, 30 h stays in hours. A negative input
// is shown by its magnitude: -65 reads as 1 min 5 s.
void TstNumUtil::duration_data()
{
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("useHours");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << qint64(0) << false << u" 0秒"_s;
    QTest::newRow("59") << qint64(59) << false << u" 59秒"_s;
    QTest::newRow("60") << qint64(60) << false << u" 1分0秒"_s;
    QTest::newRow("65") << qint64(65) << false << u" 1分5秒"_s;
    QTest::newRow("600") << qint64(600) << false << u" 10分0秒"_s;
    QTest::newRow("3599") << qint64(3599) << false << u" 59分59秒"_s;
    QTest::newRow("3600") << qint64(3600) << false << u" 1时"_s;
    QTest::newRow("5400") << qint64(5400) << false << u" 1时30分"_s;
    QTest::newRow("86399") << qint64(86399) << false << u" 23时59分"_s;
    QTest::newRow("86400") << qint64(86400) << false << u" 1.0天"_s;
    QTest::newRow("36 hours") << qint64(36 * 3600) << false << u" 1.5天"_s;
    QTest::newRow("30 hours with hours") << qint64(30 * 3600) << true << u" 30时"_s;
    QTest::newRow("negative below an hour") << qint64(-65) << false << u" 1分5秒"_s;
}

void TstNumUtil::duration()
{
    QFETCH(qint64, seconds);
    QFETCH(bool, useHours);
    QFETCH(QString, expected);
    QCOMPARE(NumDisplayUtil::durationSecondDisPlay(seconds, useHours), expected);
}

// Ordinary blanks anywhere in the number, single or repeated, and the full-width ideographic space
// are all removed, leaving the bare 11 digits.
void TstNumUtil::phoneNum_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("groups") << u"138 0013 8000"_s << u"13800138000"_s;
    QTest::newRow("several blanks") << u"138   0013  8000"_s << u"13800138000"_s;
    QTest::newRow("leading blank") << u" 13800138000"_s << u"13800138000"_s;
    QTest::newRow("trailing blank") << u"13800138000 "_s << u"13800138000"_s;
    QTest::newRow("full-width space") << u"138　0013　8000"_s << u"13800138000"_s;
    QTest::newRow("none") << u"13800138000"_s << u"13800138000"_s;
}

void TstNumUtil::phoneNum()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QCOMPARE(NumDisplayUtil::getPhoneNum(typed), expected);
}

// Valid means 11 ASCII digits, a leading 1 and a second digit from 3 to 9. Grouping blanks are
// accepted, but full-width digits are not. The loop adds one row per second digit, from
// 13012345678 through 19012345678.
void TstNumUtil::isPhone_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    for (int second = 3; second <= 9; ++second)
        QTest::addRow("1%d", second) << u"1"_s + QString::number(second) + u"012345678"_s << true;
    QTest::newRow("in groups") << u"138 0013 8000"_s << true;
    QTest::newRow("second digit 2") << u"12800138000"_s << false;
    QTest::newRow("second digit 0") << u"10800138000"_s << false;
    QTest::newRow("ten digits") << u"1380013800"_s << false;
    QTest::newRow("twelve digits") << u"138001380001"_s << false;
    QTest::newRow("not beginning with 1") << u"23800138000"_s << false;
    QTest::newRow("letters") << u"1380013800a"_s << false;
    QTest::newRow("full-width digits") << u"１３８００１３８０００"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TstNumUtil::isPhone()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QCOMPARE(RegUtil::isPhone(typed), valid);
}

STATION_TEST_MAIN(TstNumUtil)
#include "tst_num_util.moc"
