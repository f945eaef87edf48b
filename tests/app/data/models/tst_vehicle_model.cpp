/*
 * Checks how VehicleModel, VehicleDetailModel and Cabinet read JSON. It covers which fields fall
 * back to defaults on an empty object, and the JSON types openStatus and pwd accept. It also
 * covers how nested location and cabinet entries are read. Records::toVariant, the map view given
 * to QML, must hold no keys for default-built records. It must also give vehicles and riders equal
 * values of equal types for the fields they share.
 */
#include "app/data/models/rider_model.h"
#include "app/data/models/vehicle_detail_model.h"
#include "app/data/models/vehicle_model.h"
#include "support/json_fixture.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;
using JsonFixture::object;

// Lets std::optional<VehicleStatus> serve as a QTest data column.
Q_DECLARE_METATYPE(std::optional<VehicleStatus>)

class TstVehicleModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyObject();
    void builtWithoutJson();
    void openStatus_data();
    void openStatus();
    void password_data();
    void password();
    void location();
    void sharesTheDispatchFieldsWithRiders();
    void detailCabinets();
    void detailDefaults();
};

void TstVehicleModel::emptyObject()
{
    // An empty object fills only the fields listed below with defaults; every other field stays
    // absent.
    const VehicleModel vehicle = VehicleModel::fromJson({});
    VehicleModel expected;
    expected.battery = 0.0;
    expected.workingStateTime = expected.totalOrderCount = expected.maxOrderCount = 0;
    expected.doingOrderCount = expected.loadedOrderCount = expected.unloadOrderCount = 0;
    expected.bindCommunities = QStringList();
    expected.cabinetLocked = false;
    expected.heading = 0.0;
    // chargeStatus defaults to -1, not 0.
    expected.chargeStatus = -1;
    // pwd falls back to the build's default password when the key is missing.
    expected.pwd = defaultCabinetPassword();
    QVERIFY(vehicle == expected);
}

void TstVehicleModel::builtWithoutJson()
{
    // A default-constructed record gets no defaults at all: pwd, chargeStatus, openStatus and
    // battery stay empty. Only fromJson applies them.
    const VehicleModel vehicle;
    QVERIFY(!vehicle.pwd && !vehicle.chargeStatus && !vehicle.openStatus && !vehicle.battery);
    // toVariant leaves out absent fields, so default-built records give empty maps.
    QVERIFY(Records::toVariant(vehicle).isEmpty());
    QVERIFY(Records::toVariant(VehicleDetailModel()).isEmpty());
    QVERIFY(Records::toVariant(Cabinet()).isEmpty());
}

void TstVehicleModel::openStatus_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<std::optional<VehicleStatus>>("status");

    // Only the integer codes 0, 1, 11 and 12 map to a state. The rows from "2" on leave openStatus
    // absent: an unknown code, text, bool, null or a fraction.
    QTest::newRow("0") << "0"_ba << std::optional(VehicleStatus::Shutdown);
    QTest::newRow("1") << "1"_ba << std::optional(VehicleStatus::Startup);
    QTest::newRow("11") << "11"_ba << std::optional(VehicleStatus::StartupInProgress);
    QTest::newRow("12") << "12"_ba << std::optional(VehicleStatus::ShutdownInProgress);
    QTest::newRow("2") << "2"_ba << std::optional<VehicleStatus>();
    QTest::newRow("text 1") << "\"1\""_ba << std::optional<VehicleStatus>();
    QTest::newRow("bool") << "true"_ba << std::optional<VehicleStatus>();
    QTest::newRow("null") << "null"_ba << std::optional<VehicleStatus>();
    QTest::newRow("1.5") << "1.5"_ba << std::optional<VehicleStatus>();
}

void TstVehicleModel::openStatus()
{
    QFETCH(QByteArray, json);
    QFETCH(std::optional<VehicleStatus>, status);
    const VehicleModel vehicle = VehicleModel::fromJson(object("{\"openStatus\":" + json + "}"));
    QVERIFY(vehicle.openStatus == status);
    // QML reads the position of the state, as the chip tables index it.
    const QVariant view = Records::toVariant(vehicle).value(u"openStatus"_s);
    // An absent status gives no key in the view, so the QVariant is invalid.
    QCOMPARE(view.isValid(), status.has_value());
    if (status)
        QCOMPARE(view.toInt(), int(*status));
}

void TstVehicleModel::password_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("pwd"); // null: the build's default

    QTest::newRow("text") << R"("654321")"_ba << u"654321"_s;
    // Text is kept verbatim, so a leading zero survives; string values are not parsed as numbers.
    QTest::newRow("leading zero kept") << R"("012345")"_ba << u"012345"_s;
    QTest::newRow("integer") << "123456"_ba << u"123456"_s;
    // A JSON integer is rendered as its exact digits; 2^53+1 would lose its last digit if read
    // through a double.
    QTest::newRow("big integer") << "9007199254740993"_ba << u"9007199254740993"_s;
    // An empty string is kept as given instead of falling back to the default.
    QTest::newRow("empty text stays empty") << R"("")"_ba << u""_s;
    QTest::newRow("null") << "null"_ba << QString();
    // A bool is not accepted and gives the default, like null.
    QTest::newRow("bool") << "false"_ba << QString();
}

void TstVehicleModel::password()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, pwd);
    const VehicleModel vehicle = VehicleModel::fromJson(object("{\"pwd\":" + json + "}"));
    // A null expected value marks the rows that must fall back to defaultCabinetPassword().
    if (pwd.isNull()) {
        QVERIFY(vehicle.pwd == defaultCabinetPassword());
    } else {
        QVERIFY(vehicle.pwd);
        QCOMPARE(*vehicle.pwd, pwd);
        // The parsed value must not be a null QString, so the empty-text row gives an empty but
        // non-null string, distinct from the null marker.
        QCOMPARE(vehicle.pwd->isNull(), false);
    }
}

void TstVehicleModel::location()
{
    // A null location leaves the field absent.
    QVERIFY(!VehicleModel::fromJson(object(R"({"location": null})")).location);
    // An object with only lng still gives a location; lat inside it stays absent.
    const VehicleModel vehicle = VehicleModel::fromJson(object(R"({"location": {"lng": 116}})"));
    QVERIFY(vehicle.location);
    QVERIFY(!vehicle.location->lat);
    QCOMPARE(vehicle.location->lng, std::optional<double>(116.0));
}

void TstVehicleModel::sharesTheDispatchFieldsWithRiders()
{
    // One row is parsed by both models so their shared fields can be compared side by side.
    const QByteArray row = R"({"id": 7, "name": "x", "workingState": 3, "workingStateTime": 100,
                               "bindCommunities": ["a"], "totalOrderCount": 2, "maxOrderCount": 9})";
    const QVariantMap vehicle = Records::toVariant(VehicleModel::fromJson(object(row)));
    const QVariantMap rider = Records::toVariant(RiderModel::fromJson(object(row)));
    for (const QString &name : {u"id"_s, u"name"_s, u"workingState"_s, u"workingStateTime"_s,
                                u"bindCommunities"_s, u"totalOrderCount"_s, u"maxOrderCount"_s}) {
        QVERIFY2(vehicle.contains(name), qPrintable(name));
        QCOMPARE(vehicle.value(name), rider.value(name));
        // The meta types are compared too, because QVariant equality can hold across numeric types
        // such as int and qlonglong.
        QCOMPARE(vehicle.value(name).metaType(), rider.value(name).metaType());
    }
}

void TstVehicleModel::detailCabinets()
{
    // A missing cabinets key leaves the list absent, while an empty array gives a present, empty
    // list.
    QVERIFY(!VehicleDetailModel::fromJson({}).cabinets);
    QCOMPARE(VehicleDetailModel::fromJson(object(R"({"cabinets": []})")).cabinets,
             std::optional<QList<Cabinet>>(QList<Cabinet>()));
    const VehicleDetailModel detail = VehicleDetailModel::fromJson(object(R"({"cabinets": [
        {"cabinetId": 71, "cabinetIndex": 0, "isLocked": true, "maxOrderCount": 4, "loadedOrderCount": 1},
        "broken", {"cabinetId": 72, "cabinetIndex": 1}]})"));
    // The "broken" string entry is skipped, leaving the two objects, so one bad item does not drop
    // the list.
    QCOMPARE(detail.cabinets->size(), 2);
    QCOMPARE(detail.cabinets->at(0).maxOrderCount, std::optional<qint64>(4));
    // Inside a cabinet loadedOrderCount defaults to 0, while maxOrderCount and isLocked have no
    // default.
    QCOMPARE(detail.cabinets->at(1).loadedOrderCount, std::optional<qint64>(0));
    QVERIFY(!detail.cabinets->at(1).maxOrderCount);
    QVERIFY(!detail.cabinets->at(1).isLocked);
}

void TstVehicleModel::detailDefaults()
{
    const VehicleDetailModel detail = VehicleDetailModel::fromJson({});
    VehicleDetailModel expected;
    // A detail read from an empty object gets zero times and state, an empty dispatch state name,
    // and nothing else.
    expected.workingState = expected.waitingEndTime = expected.workingStateTime = 0;
    expected.dispatchStateName = u""_s;
    QVERIFY(detail == expected);
}

STATION_TEST_MAIN(TstVehicleModel)
#include "tst_vehicle_model.moc"
