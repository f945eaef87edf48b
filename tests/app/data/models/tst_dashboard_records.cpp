/*
 * Tests the dashboard records RankingModel, OnTimeRate and AppInfoContent. For each field it
 * checks which JSON type the field accepts. A field given null, the wrong type or nothing stays
 * absent instead of taking a zero or empty value.
 */
#include "app/data/models/app_info_content.h"
#include "app/data/models/ranking_model.h"
#include "support/json_fixture.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;
using JsonFixture::object;

// RankingModel, OnTimeRate and AppInfoContent (the counters have their own test).
class TstDashboardRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rankingRow_data();
    void rankingRow();
    void onTimeRateKeepsItsText();
    void appInfo();
};

void TstDashboardRecords::rankingRow_data()
{
    QTest::addColumn<QByteArray>("json");
    // rankingRow turns an absent onTimeRate into -1 with value_or, so -1 in this column means the
    // rate must be absent.
    QTest::addColumn<double>("rate"); // -1: absent

    QTest::newRow("fraction") << R"({"ranking": 1, "onTimeRate": 97.5})"_ba << 97.5;
    QTest::newRow("whole number") << R"({"ranking": 1, "onTimeRate": 100})"_ba << 100.0;
    // RankingModel.onTimeRate takes only JSON numbers, whole or fractional, so the text "97.5" is
    // refused.
    QTest::newRow("text") << R"({"ranking": 1, "onTimeRate": "97.5"})"_ba << -1.0;
    QTest::newRow("null") << R"({"ranking": 1, "onTimeRate": null})"_ba << -1.0;
}

void TstDashboardRecords::rankingRow()
{
    QFETCH(QByteArray, json);
    QFETCH(double, rate);
    const RankingModel row = RankingModel::fromJson(object(json));
    QCOMPARE(row.ranking, std::optional<qint64>(1));
    // Only ranking was sent, so every other field must stay absent, with no defaults.
    QVERIFY(!row.id && !row.name && !row.taskCount);
    QCOMPARE(row.onTimeRate.value_or(-1.0), rate);
}

void TstDashboardRecords::onTimeRateKeepsItsText()
{
    // OnTimeRate.rate works the other way from RankingModel.onTimeRate and keeps only text. The
    // element with rate null is still listed, so all three elements remain.
    const QList<OnTimeRate> rates = Records::listFrom<OnTimeRate>(
        object(
            R"({"onTimeRates": [{"type": 1, "originName": "自营", "rate": "98.5"}, {"type": 2, "rate": null},
                                   {"type": 3, "rate": 98.5}]})")
            .value("onTimeRates"_L1));
    QCOMPARE(rates.size(), 3);
    QCOMPARE(rates.at(0).rate, std::optional<QString>(u"98.5"_s));
    QCOMPARE(rates.at(0).originName, std::optional<QString>(u"自营"_s));
    QVERIFY(!rates.at(1).rate); // absent, not "0"
    QVERIFY(!rates.at(2).rate); // a number is not the text
}

void TstDashboardRecords::appInfo()
{
    // version takes only text. Null downloadUrl and allowLowestVersion, which is never sent, are
    // both absent.
    const AppInfoContent info = AppInfoContent::fromJson(object(
        R"({"status": 200, "appStoreUrl": "https://store.example/app", "description": "修复", "forceUpdate": 1,
            "version": "1.2.0.45", "downloadUrl": null})"));
    QCOMPARE(info.version, std::optional<QString>(u"1.2.0.45"_s));
    QCOMPARE(info.forceUpdate, std::optional<qint64>(1));
    QVERIFY(!info.downloadUrl);
    QVERIFY(!info.allowLowestVersion);
    QVERIFY(!AppInfoContent::fromJson(object(R"({"description": "x"})")).version);
    // A number in version is refused in the same way as a missing key.
    QVERIFY(!AppInfoContent::fromJson(object(R"({"version": 12})")).version);
}

STATION_TEST_MAIN(TstDashboardRecords)
#include "tst_dashboard_records.moc"
