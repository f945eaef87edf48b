/*
 * Checks the travel-plan records. TravelStation is read from JSON and written back in a fixed key
 * order, with isFinish defaulting to false. RecentLine skips station elements that are not
 * objects. CurrentPlan defaults differ between fromJson and the constructor, and its points array
 * is kept as raw JSON. CurrentTarget gives isFinish no default. TravelPlanResult holds nested
 * station and order lists.
 */
#include "app/data/models/current_plan.h"
#include "app/data/models/recent_line.h"
#include "app/data/models/travel_plan_result.h"
#include "app/data/models/travel_station.h"
#include "support/json_fixture.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;
using JsonFixture::object;

class TstTravelPlanRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stationToJson_data();
    void stationToJson();
    void stationRoundTrip();
    void recentLineStations();
    void currentPlanFromJson();
    void currentPlanWithoutJson();
    void pointsAreKeptUnparsed();
    void currentTargetHasNoFinishDefault();
    void travelPlanResult();
};

void TstTravelPlanRecords::stationToJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("written");

    // toJson writes all six keys every time, using null for absent values and false for an absent
    // isFinish.
    QTest::newRow("empty")
        << "{}"_ba
        << R"({"id":null,"name":null,"lat":null,"lon":null,"isFinish":false,"cnt":null})"_ba;
    QTest::newRow("null isFinish")
        << R"({"isFinish": null})"_ba
        << R"({"id":null,"name":null,"lat":null,"lon":null,"isFinish":false,"cnt":null})"_ba;
    // The keys come in a different order from the output. The id of 9007199254740993 must come
    // back with its last digit intact.
    QTest::newRow("full, keys sorted in the answer")
        << R"({"cnt": 3, "isFinish": true, "lon": 116.41, "lat": 39.91, "name": "西园", "id": 9007199254740993})"_ba
        << R"({"id":9007199254740993,"name":"西园","lat":39.91,"lon":116.41,"isFinish":true,"cnt":3})"_ba;
    // Whole coordinates are written as 40 and 116, with no decimal point.
    QTest::newRow("whole coordinates")
        << R"({"lat": 40, "lon": 116})"_ba
        << R"({"id":null,"name":null,"lat":40,"lon":116,"isFinish":false,"cnt":null})"_ba;
}

void TstTravelPlanRecords::stationToJson()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, written);
    const TravelStation station = TravelStation::fromJson(object(json));
    // After fromJson isFinish always holds a value, so it equals its own value_or(false). An
    // absent value would fail this check.
    QCOMPARE(station.isFinish, std::optional<bool>(station.isFinish.value_or(false)));
    // The written bytes follow the fixed field order, not the input order or alphabetical order.
    QCOMPARE(station.toJson().toJson(), written);
}

void TstTravelPlanRecords::stationRoundTrip()
{
    TravelStation placeholder; // the editor's stop not chosen yet
    QCOMPARE(placeholder.isFinish, std::optional<bool>(false));
    QVERIFY(!placeholder.id);
    // keys() gives field order, not alphabetical order.
    QCOMPARE(placeholder.toJson().keys(),
             (QStringList{u"id"_s, u"name"_s, u"lat"_s, u"lon"_s, u"isFinish"_s, u"cnt"_s}));

    TravelStation station =
        TravelStation::fromJson(object(R"({"id": 2, "name": "西园", "lat": 39.5, "lon": 116.25})"));
    station.cnt = 4; // the editor sets the quantity in place
    // Reading back the written JSON gives an equal station, so a value set in place, such as cnt,
    // survives the round trip.
    QVERIFY(TravelStation::fromJson(station.toJson().toJsonObject()) == station);
    station.isFinish.reset();
    // Even after isFinish is cleared, the writer emits false for it.
    QCOMPARE(station.toJson().toJsonObject().value("isFinish"_L1), QJsonValue(false));
}

void TstTravelPlanRecords::recentLineStations()
{
    // A missing stations key leaves the list absent, while an empty array gives an empty list.
    QVERIFY(!RecentLine::fromJson(object(R"({"id": 1})")).stations);
    QCOMPARE(RecentLine::fromJson(object(R"({"stations": []})")).stations->size(), 0);
    const RecentLine line =
        RecentLine::fromJson(object(R"({"stations": [{"id": 2}, 7, {"id": 3, "isFinish": true}]})"));
    QCOMPARE(line.stations->size(), 2);
    QCOMPARE(line.stations->at(0).isFinish, std::optional<bool>(false));
    QCOMPARE(line.stations->at(1).isFinish, std::optional<bool>(true));
}

void TstTravelPlanRecords::currentPlanFromJson()
{
    // An empty object, explicit nulls, and travelStations given as an object instead of an array
    // all give an empty station list and planStart false.
    for (const QByteArray &text : {"{}"_ba, R"({"travelStations": null, "planStart": null})"_ba,
                                   R"({"travelStations": {"id": 1}})"_ba}) {
        const CurrentPlan plan = CurrentPlan::fromJson(object(text));
        QCOMPARE(plan.travelStations, std::optional<QList<TravelStation>>(QList<TravelStation>()));
        QCOMPARE(plan.planStart, std::optional<bool>(false));
        // Only travelStations and planStart get defaults; the other fields stay absent.
        QVERIFY(!plan.points && !plan.currentTarget && !plan.id && !plan.current && !plan.estimateArriveTime);
    }
    const QJsonObject info = object(R"({"currentPlan": {"id": 501, "planStart": true, "current": 0,
        "travelStations": [{"id": 2, "name": "西园", "cnt": 1}, {"id": 3}],
        "currentTarget": {"id": 2, "name": "西园", "lat": 39.91, "lon": 116.41}, "estimateArriveTime": 1709271000}})");
    const CurrentPlan plan = CurrentPlan::fromJson(info.value("currentPlan"_L1).toObject());
    QCOMPARE(plan.id, std::optional<qint64>(501));
    QCOMPARE(plan.travelStations->size(), 2);
    QCOMPARE(plan.travelStations->at(0).cnt, std::optional<qint64>(1));
    QCOMPARE(plan.currentTarget->lon, std::optional<double>(116.41));
    QCOMPARE(plan.current, std::optional<qint64>(0));
}

void TstTravelPlanRecords::currentPlanWithoutJson()
{
    const CurrentPlan plan;
    QVERIFY(!plan.travelStations); // no list at all, unlike after fromJson
    QCOMPARE(plan.planStart, std::optional<bool>(false));
    QVERIFY(!plan.id && !plan.points && !plan.currentTarget);
}

void TstTravelPlanRecords::pointsAreKeptUnparsed()
{
    // points keeps an empty array as present and treats null as absent.
    QCOMPARE(CurrentPlan::fromJson(object(R"({"points": []})")).points,
             std::optional<QJsonArray>(QJsonArray()));
    QVERIFY(!CurrentPlan::fromJson(object(R"({"points": null})")).points);
    const QByteArray mixed =
        R"([[{"lat":39.9,"lng":116.4},{"lat":39.91,"lng":116.41}],3,"x",null,{"a":true}])";
    const CurrentPlan plan = CurrentPlan::fromJson(object(R"({"points": )" + mixed + "}"));
    // The mixed array of arrays, numbers, text, null and an object comes back byte for byte in
    // compact form, so no element is dropped or changed.
    QCOMPARE(QJsonDocument(*plan.points).toJson(QJsonDocument::Compact), mixed);
    // In the view the raw array becomes nested lists and maps, and all five elements are kept.
    const QVariantList view = Records::toVariant(plan).value(u"points"_s).toList();
    QCOMPARE(view.size(), 5);
    QCOMPARE(view.at(0).toList().at(1).toMap().value(u"lng"_s).toDouble(), 116.41);
}

void TstTravelPlanRecords::currentTargetHasNoFinishDefault()
{
    // Unlike TravelStation, CurrentTarget leaves a missing isFinish absent and keeps only a value
    // that was given.
    QVERIFY(!CurrentTarget::fromJson(object(R"({"id": 2})")).isFinish);
    QCOMPARE(CurrentTarget::fromJson(object(R"({"isFinish": false})")).isFinish, std::optional<bool>(false));
}

void TstTravelPlanRecords::travelPlanResult()
{
    const TravelPlanResult bare = TravelPlanResult::fromJson(object(R"({"status": 0, "id": 9})"));
    // Without the stations, orders and points keys, all three lists stay absent, and status 0 is
    // still read.
    QVERIFY(!bare.stations && !bare.orders && !bare.points);
    QCOMPARE(bare.status, std::optional<qint64>(0));

    // Stations and their orders use latitude and longitude keys. The text element "bad" in orders
    // is skipped.
    const TravelPlanResult plan = TravelPlanResult::fromJson(object(R"({"status": 0, "id": 9, "vehicleId": 7,
        "currentStation": 3, "points": [[{"lat": 39.9, "lng": 116.4}]],
        "stations": [{"id": 2, "name": "西园", "latitude": 39.91, "longitude": 116.41,
                      "orders": [{"id": 11, "title": "#1", "deliveryStatus": 1, "latitude": 39.911, "longitude": 116}]},
                     {"id": 3, "name": "东园"}],
        "orders": [{"id": 11, "title": "#1"}, "bad"]})"));
    QCOMPARE(plan.currentStation, std::optional<qint64>(3));
    QCOMPARE(plan.stations->size(), 2);
    // The integer longitude 116 is read as the double 116.0.
    QCOMPARE(plan.stations->at(0).orders->at(0).longitude, std::optional<double>(116.0));
    // A station without an orders key has its orders list absent, not empty.
    QVERIFY(!plan.stations->at(1).orders);
    QCOMPARE(plan.orders->size(), 1);
    QCOMPARE(plan.points->size(), 1);
}

STATION_TEST_MAIN(TstTravelPlanRecords)
#include "tst_travel_plan_records.moc"
