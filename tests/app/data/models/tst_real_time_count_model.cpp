/*
 * Tests RealTimeCountModel, which holds sixteen order counters, and the OrderStatus helpers. Read
 * from JSON, preparing, abnormalAddress and loaderTaking default to 0, while the other thirteen
 * stay absent unless given as whole numbers. count(status) returns the counter that belongs to
 * each OrderStatus. statusCode and orderStatusFromCode convert between statuses and numeric codes.
 */
#include "app/data/models/real_time_count_model.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstRealTimeCountModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults_data();
    void defaults();
    void everyCounterHasItsKey();
    void builtWithoutJson();
    void filledAndCountByStatus();
    void orderStatusCodes();
};

void TstRealTimeCountModel::defaults_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("empty") << "{}"_ba;
    // loader_taking is the JSON key for loaderTaking, and its null must still give the default 0.
    QTest::newRow("nulls") << R"({"preparing": null, "abnormal": null, "loader_taking": null})"_ba;
    QTest::newRow("wrong types") << R"({"preparing": "3", "abnormal": true, "abnormalAddress": [1]})"_ba;
    // loaderTaking is only the field name, not a JSON key, so it is ignored and the counter keeps
    // its 0.
    QTest::newRow("misspelt key ignored") << R"({"loaderTaking": 4})"_ba;
    // Counters take whole numbers only, so 1.5 and 0.5 are treated as absent.
    QTest::newRow("fractions are not counts") << R"({"preparing": 1.5, "pending": 0.5})"_ba;
}

void TstRealTimeCountModel::defaults()
{
    QFETCH(QByteArray, json);
    const RealTimeCountModel counts = RealTimeCountModel::fromJson(QJsonDocument::fromJson(json).object());
    QCOMPARE(counts.preparing, std::optional<qint64>(0));
    QCOMPARE(counts.abnormalAddress, std::optional<qint64>(0));
    QCOMPARE(counts.loaderTaking, std::optional<qint64>(0));
    // Clearing the three defaulted counters must leave an empty view, which proves every other
    // counter stayed absent for each input.
    RealTimeCountModel others = counts;
    others.preparing = others.abnormalAddress = others.loaderTaking = std::nullopt;
    QVERIFY(Records::toVariant(others).isEmpty()); // the other thirteen are absent
}

void TstRealTimeCountModel::everyCounterHasItsKey()
{
    // The flat answer of "/shop/order/count" also holds "status", which is ignored.
    const QByteArray text = R"({"status": 0, "preparing": 1, "abnormal": 2, "arrived": 3, "arriving": 4,
        "delivering": 5, "loaded": 6, "loading": 7, "pending": 8, "relaying": 9, "taking": 10,
        "externalCreated": 11, "externalAccepted": 12, "externalArrived": 13, "externalDelivering": 14,
        "abnormalAddress": 15, "loader_taking": 16})";
    QJsonObject json = QJsonDocument::fromJson(text).object();
    const RealTimeCountModel counts = RealTimeCountModel::fromJson(json);
    // The records read with and without "status" must be equal, so that key changes nothing.
    json.remove(u"status"_s);
    QVERIFY(counts == RealTimeCountModel::fromJson(json));

    const QList<OrderStatus> &statuses = allOrderStatuses();
    // The counts follow the order of allOrderStatuses. For example, position 2 is 8, the pending
    // counter, and position 7 is 16, sent as loader_taking.
    const QList<qint64> expected{1, 8, 10, 5, 2, 15, 16, 7, 6, 4, 3, 9, 11, 12, 13, 14};
    QCOMPARE(statuses.size(), expected.size());
    for (qsizetype i = 0; i < statuses.size(); ++i)
        QCOMPARE(counts.count(statuses.at(i)), std::optional<qint64>(expected.at(i)));
    QCOMPARE(Records::toVariant(counts).value(u"loaderTaking"_s).toLongLong(), 16);
}

void TstRealTimeCountModel::builtWithoutJson()
{
    // Built in code, preparing starts absent and only abnormalAddress and loaderTaking start at 0,
    // so the view holds two entries.
    const RealTimeCountModel counts;
    QVERIFY(!counts.preparing);
    QCOMPARE(counts.abnormalAddress, std::optional<qint64>(0));
    QCOMPARE(counts.loaderTaking, std::optional<qint64>(0));
    QCOMPARE(Records::toVariant(counts).size(), 2);
}

void TstRealTimeCountModel::filledAndCountByStatus()
{
    // zero() sets all sixteen counters, so every status counts 0 and the view holds sixteen
    // entries.
    const RealTimeCountModel zero = RealTimeCountModel::zero();
    for (OrderStatus status : allOrderStatuses())
        QCOMPARE(zero.count(status), std::optional<qint64>(0));
    QCOMPARE(Records::toVariant(zero).size(), 16);
    RealTimeCountModel given;
    given.pending = 4;
    QCOMPARE(given.count(OrderStatus::pending), std::optional<qint64>(4));
    // A counter never set gives no count, not 0.
    QVERIFY(!given.count(OrderStatus::taking));
}

void TstRealTimeCountModel::orderStatusCodes()
{
    // statusCode gives -1 for innerPrepare, and orderStatusFromCode gives nothing for 3.
    QCOMPARE(statusCode(OrderStatus::innerPrepare), -1);
    QCOMPARE(statusCode(OrderStatus::third_delivering), 23);
    QCOMPARE(orderStatusFromCode(0), std::optional<OrderStatus>(OrderStatus::pending));
    QCOMPARE(orderStatusFromCode(22), std::optional<OrderStatus>(OrderStatus::third_arrive_shop));
    QVERIFY(!orderStatusFromCode(3));
    // The low 32 bits of 2^40 are 0, the code of pending, so this checks that a large code is
    // refused rather than cut down to 0.
    QVERIFY(!orderStatusFromCode(qint64(1) << 40));
}

STATION_TEST_MAIN(TstRealTimeCountModel)
#include "tst_real_time_count_model.moc"
