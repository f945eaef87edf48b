/*
 * Tests OrderDetail and how it relates to TaskModel when both are read from the same answer.
 * Unlike the community records, OrderDetail fills in defaults when read: empty lists and false
 * flags, whether the key is missing or null. signedType is read only to derive signedTypeText, a
 * fixed text for codes 0 to 3, and the code itself is not kept. List fields keep element order and
 * drop elements that cannot be read.
 */
#include "app/data/models/order_detail.h"
#include "app/data/models/task_model.h"
#include "support/json_fixture.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;
using JsonFixture::object;

class TstOrderDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyObject();
    void builtWithoutJson();
    void signedTypeText_data();
    void signedTypeText();
    void listsKeepOrderAndSkipBadElements();
    void oneAnswerTwoRecords();
};

void TstOrderDetail::emptyObject()
{
    // An empty object and one with the list and flag keys set to null must give the same record,
    // because null is treated like a missing key and the defaults apply.
    for (const QByteArray &text :
         {"{}"_ba,
          R"({"cargoList": null, "abnormalList": null, "signedImageList": null, "isCanceled": null})"_ba}) {
        const OrderDetail detail = OrderDetail::fromJson(object(text));
        // Expected: empty cargoList, abnormalList and signedImageList, with isCanceled and
        // isAddressModifyAble false. Every other field is absent.
        OrderDetail expected;
        expected.cargoList = QList<Goods>();
        expected.abnormalList = QList<AbnormalModel>();
        expected.signedImageList = QStringList();
        expected.isCanceled = false;
        expected.isAddressModifyAble = false;
        QVERIFY(detail == expected);
        QVERIFY(!detail.community);
        QVERIFY(!detail.signedTypeText);
    }
}

// Built in code, only cargoList starts as an empty list, and it is the only key in the view. The
// other lists and flags that emptyObject expects are absent here, so those defaults come from
// reading JSON.
void TstOrderDetail::builtWithoutJson()
{
    const OrderDetail detail;
    QCOMPARE(detail.cargoList, std::optional<QList<Goods>>(QList<Goods>()));
    QCOMPARE(Records::toVariant(detail), (QVariantMap{{u"cargoList"_s, QVariantList()}}));
}

void TstOrderDetail::signedTypeText_data()
{
    QTest::addColumn<QByteArray>("signedType");
    // A null QString marks the rows where signedTypeText must be absent; the check uses isNull, so
    // an empty string would not do.
    QTest::addColumn<QString>("text"); // null: absent

    QTest::newRow("0") << "0"_ba << u"本人签收"_s;
    QTest::newRow("1") << "1"_ba << u"指定位置签收"_s;
    QTest::newRow("2") << "2"_ba << u"家人/邻居代收"_s;
    QTest::newRow("3") << "3"_ba << u"其他"_s;
    // 2.0 counts as code 2, but 2.5, the text "2", null and codes outside 0 to 3 give no text.
    QTest::newRow("2.0") << "2.0"_ba << u"家人/邻居代收"_s;
    QTest::newRow("4") << "4"_ba << QString();
    QTest::newRow("-1") << "-1"_ba << QString();
    QTest::newRow("2.5") << "2.5"_ba << QString();
    QTest::newRow("text") << "\"2\""_ba << QString();
    QTest::newRow("null") << "null"_ba << QString();
}

void TstOrderDetail::signedTypeText()
{
    QFETCH(QByteArray, signedType);
    QFETCH(QString, text);
    // The code is spliced into a one-key object, so for example "2.0" gives {"signedType":2.0}.
    const OrderDetail detail = OrderDetail::fromJson(object("{\"signedType\":" + signedType + "}"));
    QCOMPARE(detail.signedTypeText.has_value(), !text.isNull());
    if (!text.isNull())
        QCOMPARE(*detail.signedTypeText, text);
    // The code itself is not kept.
    QVERIFY(!Records::toVariant(detail).contains(u"signedType"_s));
}

void TstOrderDetail::listsKeepOrderAndSkipBadElements()
{
    // In cargoList the bare 5 is dropped, so "b" lands at index 1 and "c" at index 2. cargoNum 1.5
    // leaves cargoNum absent. nulls inside imageList are dropped, and an abnormal entry without
    // imageList gets an empty list.
    const OrderDetail detail = OrderDetail::fromJson(object(R"({
        "cargoList": [{"cargoName": "a", "cargoWeight": 2}, 5, {"cargoName": "b"}, {"cargoName": "c", "cargoNum": 1.5}],
        "abnormalList": [{"id": 1, "imageList": ["x", null, "y"]}, {"id": 2}],
        "signedImageList": ["p1", "p2"]
    })"));
    QCOMPARE(detail.cargoList->size(), 3);
    QCOMPARE(detail.cargoList->at(0).cargoWeight, std::optional<double>(2.0));
    QCOMPARE(detail.cargoList->at(1).cargoName, std::optional<QString>(u"b"_s));
    QCOMPARE(detail.cargoList->at(2).cargoName, std::optional<QString>(u"c"_s));
    QVERIFY(!detail.cargoList->at(2).cargoNum);
    QCOMPARE(detail.abnormalList->at(0).imageList, std::optional<QStringList>({u"x"_s, u"y"_s}));
    QCOMPARE(detail.abnormalList->at(1).imageList, std::optional<QStringList>(QStringList()));
    QCOMPARE(detail.signedImageList, std::optional<QStringList>({u"p1"_s, u"p2"_s}));
}

void TstOrderDetail::oneAnswerTwoRecords()
{
    // One fixture read as both TaskModel and OrderDetail: the fields they share must agree, but
    // some are read differently by each.
    const QJsonObject answer = JsonFixture::file(u"order_detail.json"_s);
    const TaskModel task = TaskModel::fromJson(answer);
    const OrderDetail detail = OrderDetail::fromJson(answer);

    QCOMPARE(detail.id, task.id);
    // 4398046511104 is 2^42, beyond 32 bits, so id has to be read as a 64-bit integer.
    QCOMPARE(detail.id, std::optional<qint64>(4398046511104LL));
    QCOMPARE(detail.serial, task.serial);
    QCOMPARE(detail.taskStatus, task.taskStatus);
    QCOMPARE(detail.orderFinishTime, task.orderFinishTime);
    // The same null community becomes "" in TaskModel but stays absent in OrderDetail.
    QCOMPARE(task.community, std::optional<QString>(u""_s)); // "community": null in the answer
    QVERIFY(!detail.community);
    // Both records hold the same coordinates, but each in its own location type.
    QCOMPARE(detail.pickLocation, std::optional<Location>(Location{39.9, 116.4}));
    QCOMPARE(task.pickLocation, std::optional<PickLocation>(PickLocation{39.9, 116.4}));
    QCOMPARE(detail.finishedLocation->lat, std::optional<double>(39.981));
    QVERIFY(!detail.relayTime);
    QCOMPARE(detail.signedTypeText, std::optional<QString>(u"家人/邻居代收"_s));
    QCOMPARE(detail.signedImageList->size(), 1);
    QCOMPARE(detail.cargoList->size(), 2);
    QCOMPARE(detail.abnormalList->at(0).abnormalReason, std::optional<QString>(u"联系不上"_s));
    QCOMPARE(detail.isAddressModifyAble, std::optional<bool>(true));
    // Neither record keeps the answer's status key.
    QVERIFY(!Records::toVariant(detail).contains(u"status"_s));
    QVERIFY(!Records::toVariant(task).contains(u"status"_s));
}

STATION_TEST_MAIN(TstOrderDetail)
#include "tst_order_detail.moc"
