/*
 * Checks how TaskModel reads JSON and how it builds its QVariantMap view. An empty object gives a
 * fixed set of defaults, and null keys count as missing. A default-constructed task has nothing
 * set. The extension record is taken only from the entry whose key equals the string
 * originTypeName. An order-list fixture, read through Records::listFrom, checks many field kinds
 * against known values.
 */
#include "app/data/models/task_model.h"
#include "support/json_fixture.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

using JsonFixture::object;

namespace {
// Loads a named JSON fixture file through JsonFixture::file.
QJsonObject fixture(const QString &name)
{
    return JsonFixture::file(name);
}
QJsonObject objectOf(const QByteArray &text)
{
    return object(text);
}
} // namespace

class TstTaskModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectGivesTheDefaults();
    void nullIsMissing();
    void withoutJsonEverythingIsAbsent();
    void extension_data();
    void extension();
    void orderBoardAnswer();
    void viewForQml();
};

void TstTaskModel::emptyObjectGivesTheDefaults()
{
    // An empty object sets community to an empty string, the times and dispatch fields to 0, both
    // flags to false and distance to 0.0. Every other field stays absent.
    const TaskModel task = TaskModel::fromJson({});
    TaskModel expected;
    expected.community = u""_s;
    expected.planArriveTime = 0;
    expected.vehicleArriveTime = 0;
    expected.notAutoDispatchTo = 0;
    expected.preDispatchType = 0;
    expected.isInner = false;
    expected.isPackaged = false;
    expected.distance = 0.0;
    QVERIFY(task == expected);
}

void TstTaskModel::nullIsMissing()
{
    // Every key is null here, nested records included. The result equals the empty-object parse,
    // so null never gives a value or a nested record.
    const TaskModel task = TaskModel::fromJson(objectOf(R"({
        "id": null, "community": null, "planArriveTime": null, "isInner": null, "distance": null,
        "orderFinishTime": null, "pickLocation": null, "deliveryLocation": null, "extension": null
    })"));
    QVERIFY(task == TaskModel::fromJson({}));
    QVERIFY(!task.orderFinishTime); // an open order has no finish time, not 0
}

void TstTaskModel::withoutJsonEverythingIsAbsent()
{
    const TaskModel task;
    // Defaults come only from fromJson, so a constructed task has every field absent and an empty
    // view.
    QVERIFY(!task.community && !task.isInner && !task.distance && !task.planArriveTime && !task.id);
    QVERIFY(Records::toVariant(task).isEmpty());
}

void TstTaskModel::extension_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("present");
    QTest::addColumn<qint64>("orderCount");

    QTest::newRow("entry of the origin")
        << R"({"originTypeName": "X", "extension": {"X": {"orderCount": 3}}})"_ba << true << qint64(3);
    // Only the X entry is read, even though Y has orderCount 9. X is an empty object, so extension
    // exists with no orderCount, and this row expects -1 from value_or.
    QTest::newRow("other origins ignored")
        << R"({"originTypeName": "X", "extension": {"Y": {"orderCount": 9}, "X": {}}})"_ba << true
        << qint64(-1);
    QTest::newRow("no originTypeName")
        << R"({"extension": {"X": {"orderCount": 3}}})"_ba << false << qint64(0);
    QTest::newRow("null originTypeName")
        << R"({"originTypeName": null, "extension": {"X": {}}})"_ba << false << qint64(0);
    QTest::newRow("no extension") << R"({"originTypeName": "X"})"_ba << false << qint64(0);
    QTest::newRow("null extension") << R"({"originTypeName": "X", "extension": null})"_ba << false
                                    << qint64(0);
    QTest::newRow("no entry for the origin")
        << R"({"originTypeName": "X", "extension": {"Y": {}}})"_ba << false << qint64(0);
    // The rows below need the entry to be an object, extension to be an object and originTypeName
    // to be a string. The number 1 does not match the key "1".
    QTest::newRow("entry not an object")
        << R"({"originTypeName": "X", "extension": {"X": 3}})"_ba << false << qint64(0);
    QTest::newRow("extension an array")
        << R"({"originTypeName": "X", "extension": [{"orderCount": 3}]})"_ba << false << qint64(0);
    QTest::newRow("originTypeName a number")
        << R"({"originTypeName": 1, "extension": {"1": {}}})"_ba << false << qint64(0);
}

void TstTaskModel::extension()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, present);
    QFETCH(qint64, orderCount);
    const TaskModel task = TaskModel::fromJson(objectOf(json));
    QCOMPARE(task.extension.has_value(), present);
    if (present) {
        // value_or(-1) turns an absent orderCount into -1, so the row for an empty entry can tell
        // it apart from a real count.
        QCOMPARE(task.extension->orderCount.value_or(-1), orderCount);
        // None of the rows gives openCabinetCode, so it must always be absent.
        QVERIFY(!task.extension->openCabinetCode);
    }
    // originTypeName picks the entry but is never written to the view.
    QVERIFY(!Records::toVariant(task).contains(u"originTypeName"_s));
}

void TstTaskModel::orderBoardAnswer()
{
    // Elements that are no object are skipped; an "id" given as text is absent.
    const QList<TaskModel> orders =
        Records::listFrom<TaskModel>(fixture(u"order_list_info.json"_s).value("orders"_L1));
    // The fixture's orders array gives three records that survive reading.
    QCOMPARE(orders.size(), 3);

    const TaskModel &first = orders.at(0);
    QCOMPARE(first.id, std::optional<qint64>(4398046511104LL)); // beyond 32 bits
    QCOMPARE(first.title, std::optional<QString>(u"#12 星橙外卖"_s));
    QCOMPARE(first.pickLocation, std::optional<PickLocation>(PickLocation{39.9, 116.4}));
    QCOMPARE(first.deliveryLocation->lng, std::optional<double>(116.47));
    QCOMPARE(first.taskStatus, std::optional<qint64>(2));
    QCOMPARE(first.cabinetIndex, std::optional<qint64>(0));
    QCOMPARE(first.vehicleArriveTime, std::optional<qint64>(0)); // null takes the default
    QVERIFY(!first.orderFinishTime);
    QCOMPARE(first.cargoWeight, std::optional<double>(3.0)); // whole number in a floating-point field
    QCOMPARE(first.isInner, std::optional<bool>(true));
    QCOMPARE(first.notAutoDispatchTo, std::optional<qint64>(1));
    QCOMPARE(first.distance, std::optional<double>(1520.5));
    QVERIFY(!first.butlerName);
    QVERIFY(first.extension);
    QCOMPARE(first.extension->openCabinetCode, std::optional<QString>(u"0381"_s));
    QCOMPARE(first.extension->orderCount, std::optional<qint64>(3));
    QCOMPARE(first.extension->plannedLeaveTime, std::optional<qint64>(1709270400));

    QCOMPARE(orders.at(1).id, std::optional<qint64>(2));
    // A community given as an empty string stays an empty string; it is not turned into absent.
    QCOMPARE(orders.at(1).community, std::optional<QString>(u""_s));
    QVERIFY(!orders.at(2).id);
    QCOMPARE(orders.at(2).taskStatus, std::optional<qint64>(0));
}

void TstTaskModel::viewForQml()
{
    const QJsonObject answer = fixture(u"order_list_info.json"_s);
    const TaskModel task = TaskModel::fromJson(answer.value("orders"_L1).toArray().at(0).toObject());
    // toVariant nests records as maps and writes numbers as plain values. The unset
    // orderFinishTime gets no key.
    const QVariantMap view = Records::toVariant(task);
    QCOMPARE(view.value(u"id"_s).toLongLong(), 4398046511104LL);
    QCOMPARE(view.value(u"deliveryLocation"_s).toMap().value(u"lat"_s).toDouble(), 39.99);
    QCOMPARE(view.value(u"extension"_s).toMap().value(u"orderCount"_s).toLongLong(), 3);
    QVERIFY(!view.contains(u"orderFinishTime"_s));
    QVERIFY(!view.contains(u"status"_s));
}

STATION_TEST_MAIN(TstTaskModel)
#include "tst_task_model.moc"
