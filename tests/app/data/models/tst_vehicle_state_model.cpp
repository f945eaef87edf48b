/*
 * Checks the banner records that VehicleStateModel parses, along with DeliveryLog, TransferObject
 * and AbnormalType. A banner parses only when it has an integer vehicleId; otherwise fromJson
 * returns no value. Records::listFrom builds the banner list from the "vehicles" value of a
 * fixture file. The remaining cases pin down which fields default and which stay absent.
 */
#include "app/data/models/abnormal_type.h"
#include "app/data/models/delivery_log.h"
#include "app/data/models/transfer_object.h"
#include "app/data/models/vehicle_state_model.h"
#include "support/json_fixture.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;
using JsonFixture::object;

class TstVehicleStateModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bannerWithOnlyItsId();
    void bannerNeedsItsVehicleId_data();
    void bannerNeedsItsVehicleId();
    void extraData();
    void oneBadBannerDoesNotLoseTheBoard();
    void logLine();
    void transferObject();
    void abnormalTypeDefault();
};

void TstVehicleStateModel::bannerWithOnlyItsId()
{
    // The only key given is vehicleId; timestamp and arrivedShop then default to 0 and false, and
    // everything else stays absent.
    const std::optional<VehicleStateModel> banner =
        VehicleStateModel::fromJson(object(R"({"vehicleId": 7})"));
    QVERIFY(banner);
    VehicleStateModel expected;
    expected.vehicleId = 7;
    expected.timestamp = 0;
    expected.arrivedShop = false;
    QVERIFY(*banner == expected);
}

void TstVehicleStateModel::bannerNeedsItsVehicleId_data()
{
    QTest::addColumn<QByteArray>("json");
    // Each of these rows makes fromJson return no value at all, not a banner without an id.
    QTest::newRow("missing") << R"({"vehicleName": "x"})"_ba;
    QTest::newRow("null") << R"({"vehicleId": null})"_ba;
    QTest::newRow("text") << R"({"vehicleId": "7"})"_ba;
    QTest::newRow("fraction") << R"({"vehicleId": 7.5})"_ba;
}

void TstVehicleStateModel::bannerNeedsItsVehicleId()
{
    QFETCH(QByteArray, json);
    QVERIFY(!VehicleStateModel::fromJson(object(json)));
}

void TstVehicleStateModel::extraData()
{
    const auto waiting =
        VehicleStateModel::fromJson(object(R"({"vehicleId": 1, "extraData": {"waitingEndTime": null}})"));
    QCOMPARE(waiting->extraData, std::optional<ExtraData>(ExtraData{}));
    // A null extraData leaves the field absent.
    QVERIFY(!VehicleStateModel::fromJson(object(R"({"vehicleId": 1, "extraData": null})"))->extraData);
}

void TstVehicleStateModel::oneBadBannerDoesNotLoseTheBoard()
{
    // The list is read from the fixture's "vehicles" value, and two banners are expected.
    const QList<VehicleStateModel> banners = Records::listFrom<VehicleStateModel>(
        JsonFixture::file(u"order_list_info.json"_s).value("vehicles"_L1));
    QCOMPARE(banners.size(), 2);
    const VehicleStateModel &first = banners.at(0);
    // The ${timestamp} placeholder is kept as text, not expanded.
    QCOMPARE(first.normalTemplate, std::optional<QString>(u"预计${timestamp}后到站"_s));
    QCOMPARE(first.iconIndex, std::optional<qint64>(1));
    // Dereferenced without a check: this relies on the first banner carrying both extraData and a
    // transferTask.
    const TransferTask &transfer = *first.extraData->transferTask;
    QCOMPARE(transfer.id, std::optional<qint64>(55));
    QCOMPARE(transfer.fromVehicleVin, std::optional<qint64>(1007));
    QCOMPARE(transfer.toVehicleName, std::optional<QString>(u"岚犇 08"_s));
    QCOMPARE(first.extraData->waitingEndTime, std::optional<qint64>(1709271300));

    QCOMPARE(banners.at(1).vehicleId, std::optional<qint64>(8));
    QCOMPARE(banners.at(1).placeholder, std::optional<QString>(u"充电中"_s));
    // The second banner has timestamp 0, its default.
    QCOMPARE(banners.at(1).timestamp, std::optional<qint64>(0));
    QVERIFY(!banners.at(1).extraData);
}

void TstVehicleStateModel::logLine()
{
    const DeliveryLog line = DeliveryLog::fromJson(object(R"({"typeName": "装货", "abnormalType": "2"})"));
    // Missing title and name lists default to empty lists rather than staying absent.
    QCOMPARE(line.orderTitles, std::optional<QStringList>(QStringList()));
    QCOMPARE(line.receiverNames, std::optional<QStringList>(QStringList()));
    QVERIFY(!line.isManualSchedule); // no default: absent, not false
    QCOMPARE(line.abnormalType, std::optional<QString>(u"2"_s));
    // abnormalType is read only from text; a JSON number is dropped, not converted.
    QVERIFY(!DeliveryLog::fromJson(object(R"({"abnormalType": 2})")).abnormalType);
    QCOMPARE(DeliveryLog::fromJson(object(R"({"isManualSchedule": false})")).isManualSchedule,
             std::optional<bool>(false));
}

void TstVehicleStateModel::transferObject()
{
    const TransferObject person = TransferObject::fromJson(object(R"({"id": 3})"));
    QCOMPARE(person.id, std::optional<qint64>(3));
    QVERIFY(!person.name && !person.workingState);
    // Reading an empty object gives the same record as default construction, so TransferObject
    // applies no defaults.
    QVERIFY(TransferObject() == TransferObject::fromJson({}));
}

void TstVehicleStateModel::abnormalTypeDefault()
{
    const AbnormalType none;
    QVERIFY(none.name.isEmpty());
    // A default-built AbnormalType has value -1 and an empty name.
    QCOMPARE(none.value, qint64(-1));
    const AbnormalType chosen{u"客户要求"_s, 3};
    QCOMPARE(chosen.value, qint64(3));
}

STATION_TEST_MAIN(TstVehicleStateModel)
#include "tst_vehicle_state_model.moc"
