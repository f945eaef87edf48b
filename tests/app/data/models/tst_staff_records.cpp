/*
 * Checks the fromJson readers of the staff records, mostly by turning JSON text into an object
 * with JsonFixture::object. Each slot either compares single fields or checks equality with a
 * hand-built expected record, so it also catches fields that are defaulted when they should not
 * be. The slots cover which fields take defaults on missing or null keys, and how nested objects
 * and lists treat bad elements. They also cover when ArrangedUser::fromJson gives no user at all,
 * and that WorkStatusLog fixes statusText while reading. Each _data slot supplies rows that Qt
 * Test runs one at a time through the slot of the same name.
 */
#include "app/data/models/arrange_item.h"
#include "app/data/models/mission_plan.h"
#include "app/data/models/user_detail.h"
#include "app/data/models/work_status_log.h"
#include "support/json_fixture.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QtTest>

using namespace Qt::StringLiterals;
using JsonFixture::object;

// UserDetail, InnerShop, Station, MissionPlan, ArrangeItem, ArrangedUser and
// WorkStatusLog (RiderModel has its own test).
class TstStaffRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void userDetailEmpty();
    void userDetailNested();
    void missionPlanDefaults();
    void arrangeItem();
    void onlineSeconds_data();
    void onlineSeconds();
    void statusText_data();
    void statusText();
};

void TstStaffRecords::userDetailEmpty()
{
    // communityCount is the only field UserDetail fills with a default. A null isPartTime is read
    // as missing.
    const UserDetail detail = UserDetail::fromJson(object(R"({"isPartTime": null})"));
    UserDetail expected;
    expected.communityCount = 0;
    QVERIFY(detail == expected);
    QVERIFY(!detail.isPartTime); // no default here, unlike RiderModel
    // An unset record gives an empty map, so absent fields are left out of the view rather than
    // written as null.
    QVERIFY(Records::toVariant(UserDetail()).isEmpty());
}

void TstStaffRecords::userDetailNested()
{
    QVERIFY(!UserDetail::fromJson(object(R"({"innerShop": null})")).innerShop);
    // A missing list stays absent, but an empty array gives an empty list, and these tests keep
    // the two cases apart.
    QVERIFY(!UserDetail::fromJson({}).stations);
    QCOMPARE(UserDetail::fromJson(object(R"({"stations": []})")).stations->size(), 0);
    // The first station's null location becomes absent. The second station's location has only
    // lat, and it is still kept as a location.
    const UserDetail detail = UserDetail::fromJson(object(R"({"id": 6000000001, "isPartTime": false,
        "innerShop": {"id": 31, "name": "望京站", "location": {"lat": 39.9, "lng": 116.4}},
        "stations": [{"id": 2, "location": null}, {"id": 3, "name": "东园", "location": {"lat": 1}}],
        "location": {"lat": 39.9, "lng": 116.4}})"));
    QCOMPARE(detail.id, std::optional<qint64>(6000000001LL));
    QCOMPARE(detail.isPartTime, std::optional<bool>(false));
    QCOMPARE(detail.innerShop->location, std::optional<Location>(Location{39.9, 116.4}));
    QCOMPARE(detail.stations->size(), 2);
    QVERIFY(!detail.stations->at(0).location);
    QCOMPARE(detail.stations->at(1).location->lat, std::optional<double>(1.0));
    // The input has a top-level location, yet the view has no location key, so UserDetail does not
    // carry that key.
    QVERIFY(!Records::toVariant(detail).contains(u"location"_s));
}

void TstStaffRecords::missionPlanDefaults()
{
    // An empty object gives defaults for scheduleType (1), distance (0) and isButlerAutoDispatch
    // (true) only. Every other field stays absent.
    const MissionPlan point = MissionPlan::fromJson({});
    MissionPlan expected;
    expected.scheduleType = 1;
    expected.distance = 0;
    expected.isButlerAutoDispatch = true;
    QVERIFY(point == expected);
    // missionPlanType is passed through as the text it was given.
    QCOMPARE(MissionPlan::fromJson(object(R"({"missionPlanType": "RETURN"})")).missionPlanType,
             std::optional<QString>(u"RETURN"_s));
    const MissionPlan delivery = MissionPlan::fromJson(
        object(R"({"lat": 39.91, "lon": 116.41, "orderId": 11, "scheduleType": 4, "distance": 320,
                   "isButlerAutoDispatch": false, "missionPlanType": "DELIVERY"})"));
    QCOMPARE(delivery.lon, std::optional<double>(116.41));
    QCOMPARE(delivery.scheduleType, std::optional<qint64>(4));
    QCOMPARE(delivery.isButlerAutoDispatch, std::optional<bool>(false));
}

void TstStaffRecords::arrangeItem()
{
    const ArrangeItem dayOff = ArrangeItem::fromJson(object(R"({"name": "休息"})"));
    QVERIFY(!dayOff.arrangeId);
    QVERIFY(!dayOff.arrangedUsers);
    // Without arrangedUsers the shift still gets innerShopArrangeEnabled set to false by default.
    QCOMPARE(dayOff.innerShopArrangeEnabled, std::optional<bool>(false));

    // A person without a usable online time is skipped; the shift keeps the rest.
    const ArrangeItem shift = ArrangeItem::fromJson(object(R"({"arrangeId": 1, "beginAt": "08:00",
        "arrangedUsers": [{"userId": 1, "onlineSecondsOfDay": 3600.9}, {"userId": 2},
                          {"userId": 3, "onlineSecondsOfDay": "60"}, {"userId": 4, "onlineSecondsOfDay": 0}]})"));
    // Of four users, user 2 has no time and user 3 has its time as text, so both are dropped. User
    // 1's 3600.9 is cut to 3600. User 4's 0 is kept, because zero counts as a usable time.
    QCOMPARE(shift.arrangedUsers->size(), 2);
    QCOMPARE(shift.arrangedUsers->at(0).onlineSecondsOfDay, std::optional<qint64>(3600));
    QCOMPARE(shift.arrangedUsers->at(1).userId, std::optional<qint64>(4));
    // Unlike RiderModel, ArrangedUser gives isPartTime no default.
    QVERIFY(!shift.arrangedUsers->at(1).isPartTime);
}

void TstStaffRecords::onlineSeconds_data()
{
    QTest::addColumn<QByteArray>("json");
    // present says whether ArrangedUser::fromJson returns a user at all. seconds is only checked
    // when it does.
    QTest::addColumn<bool>("present");
    QTest::addColumn<qint64>("seconds");

    QTest::newRow("fraction cut") << "3600.9"_ba << true << qint64(3600);
    QTest::newRow("negative cut toward zero") << "-3600.9"_ba << true << qint64(-3600);
    QTest::newRow("whole") << "3600"_ba << true << qint64(3600);
    // A double cannot hold 9007199254740993 exactly, and the row expects the exact integer back.
    QTest::newRow("big exact integer") << "9007199254740993"_ba << true << qint64(9007199254740993LL);
    // 9.2e18 is below the qint64 maximum of about 9.22e18, so it is kept. 9.3e18 in the next row
    // is above it, so that user is rejected.
    QTest::newRow("large fraction within range") << "9.2e18"_ba << true << qint64(9200000000000000000LL);
    QTest::newRow("beyond 64 bits") << "9.3e18"_ba << false << qint64(0);
    QTest::newRow("huge negative") << "-1e300"_ba << false << qint64(0);
    QTest::newRow("missing is no record") << ""_ba << false << qint64(0);
    QTest::newRow("null") << "null"_ba << false << qint64(0);
    QTest::newRow("text") << "\"3600\""_ba << false << qint64(0);
}

void TstStaffRecords::onlineSeconds()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, present);
    QFETCH(qint64, seconds);
    // An empty json column stands for leaving the onlineSecondsOfDay key out of the object
    // entirely.
    const QByteArray text =
        json.isEmpty() ? R"({"userId": 1})"_ba : R"({"userId": 1, "onlineSecondsOfDay": )" + json + "}";
    const std::optional<ArrangedUser> user = ArrangedUser::fromJson(object(text));
    QCOMPARE(user.has_value(), present);
    if (present)
        QCOMPARE(user->onlineSecondsOfDay, std::optional<qint64>(seconds));
}

void TstStaffRecords::statusText_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("text"); // null: absent

    // Only status 0 and 1 map to a text. Status 2, a missing status and the text "1" all leave
    // statusText absent.
    QTest::newRow("offline") << R"({"status": 0, "timestamp": 1709280000})"_ba << u"下线"_s;
    QTest::newRow("online") << R"({"status": 1})"_ba << u"上线"_s;
    QTest::newRow("other") << R"({"status": 2})"_ba << QString();
    QTest::newRow("missing") << R"({"timestamp": 1})"_ba << QString();
    QTest::newRow("text") << R"({"status": "1"})"_ba << QString();
}

void TstStaffRecords::statusText()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, text);
    WorkStatusLog log = WorkStatusLog::fromJson(object(json));
    QCOMPARE(log.statusText.has_value(), !text.isNull());
    if (!text.isNull())
        QCOMPARE(*log.statusText, text);
    // Without a status key, both status and statusText must stay absent.
    if (!object(json).contains(u"status"_s))
        QVERIFY(!log.status && !log.statusText);
    // Set once while reading: a later change of status does not touch it.
    const std::optional<QString> before = log.statusText;
    // This swaps 0 and 1, with an absent status counted as 0. If the text were worked out from
    // status when read, it would change here.
    log.status = 1 - log.status.value_or(0);
    QCOMPARE(log.statusText, before);
}

STATION_TEST_MAIN(TstStaffRecords)
#include "tst_staff_records.moc"
