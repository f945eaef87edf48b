/*
 * Checks how RiderModel turns a JSON object into a record and back into a QVariantMap. When a key
 * is missing or null, fromJson puts default values into the count fields and isPartTime. The list
 * and time fields get no default and stay absent. A default-constructed RiderModel has only
 * isPartTime set.
 */
#include "app/data/models/rider_model.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstRiderModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyObject();
    void fullRow();
    void builtWithoutJson();
};

void TstRiderModel::emptyObject()
{
    // The empty object and the one with explicit nulls must give the same record, so a null key is
    // read the same way as a missing one.
    for (const QByteArray &text : {"{}"_ba, R"({"isPartTime": null, "totalOrderCount": null})"_ba}) {
        const RiderModel rider = RiderModel::fromJson(QJsonDocument::fromJson(text).object());
        RiderModel expected;
        // The expected record lists every field that fromJson fills with a default, so the
        // equality check fails if the model defaults one field more or one fewer.
        expected.totalOrderCount = expected.doingOrderCount = expected.deliveringOrderCount = 0;
        expected.maxOrderCount = expected.maxTransferCount = expected.takingOrderCount = 0;
        expected.communityCount = 0;
        expected.isPartTime = false;
        QVERIFY(rider == expected);
        // List and timestamp fields get no default, so with no input they stay absent.
        QVERIFY(!rider.bindCommunities);
        QVERIFY(!rider.workingStateTime);
    }
}

void TstRiderModel::fullRow()
{
    const RiderModel rider = RiderModel::fromJson(QJsonDocument::fromJson(R"({
        "id": 6000000001, "name": "李雷", "mobile": "13700000003", "userType": 3, "shopId": 31,
        "shopName": "望京站", "workingState": 4, "workingStateTime": 1709270000, "totalOrderCount": 5,
        "maxOrderCount": 8, "waitingEndTime": 1709271000, "bindCommunities": ["望京西园", 3, "花家地"],
        "maxTransferCount": 2, "transferCount": 1, "isPartTime": true, "location": {"lat": 39.9, "lng": 116}
    })")
                                                      .object());
    QCOMPARE(rider.id, std::optional<qint64>(6000000001LL));
    QCOMPARE(rider.userType, std::optional<qint64>(3));
    // The number 3 inside bindCommunities is dropped on its own, and the two names around it are
    // kept.
    QCOMPARE(rider.bindCommunities, std::optional<QStringList>({u"望京西园"_s, u"花家地"_s}));
    QCOMPARE(rider.isPartTime, std::optional<bool>(true));
    // The lng written as the integer 116 is read into the double 116.0.
    QCOMPARE(rider.location, std::optional<Location>(Location{39.9, 116.0}));
    QCOMPARE(rider.transferCount, std::optional<qint64>(1));
    // doingOrderCount is not in the input but reads 0, so defaults apply to missing keys even in a
    // full row.
    QCOMPARE(rider.doingOrderCount, std::optional<qint64>(0));
}

void TstRiderModel::builtWithoutJson()
{
    const RiderModel rider;
    QCOMPARE(rider.isPartTime, std::optional<bool>(false));
    // toVariant writes only fields that hold a value, so the map has exactly the one key that the
    // constructor sets.
    QCOMPARE(Records::toVariant(rider), (QVariantMap{{u"isPartTime"_s, false}}));
}

STATION_TEST_MAIN(TstRiderModel)
#include "tst_rider_model.moc"
