/*
 * Drives UserModel::fromJson and toJson through a table of JSON rows. Well-formed rows must parse.
 * Each row with a wrongly typed field must fail with an error naming that key in quotes. Every
 * parsed record must read back unchanged from its own toJson. A separate case checks that toJson
 * writes all nine keys, with absent fields as JSON null.
 */
#include "app/data/models/user_model.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

class TstUserModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromJson_data();
    void fromJson();
    void toJsonKeepsAbsentAsNull();
};

void TstUserModel::fromJson_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("parses");
    // Empty when the row parses; otherwise the key the error message must name.
    QTest::addColumn<QString>("badKey");

    // The unknown "extra" key does not stop the row from parsing, so keys the model does not know
    // are ignored.
    QTest::newRow("full login answer")
        << QByteArray(R"({"id":7,"name":"李四","mobile":"13900000000","userType":7,"token":"t","shopId":3,)"
                      R"("shopName":"A","workingState":6,"isLimited":true,"extra":"ignored"})")
        << true << QString();
    // An explicit null counts the same as a missing key: the result equals a default-built
    // UserModel.
    QTest::newRow("missing and null are absent")
        << QByteArray(R"({"name":null,"isLimited":null})") << true << QString();
    // 3000000001 does not fit in 32 bits, and 9007199254740993 is 2^53+1, which a double would
    // round to ...992. The exact checks below pass only if ids are read as 64-bit integers.
    QTest::newRow("id beyond 32 bits")
        << QByteArray(R"({"id":3000000001,"shopId":9007199254740993})") << true << QString();
    QTest::newRow("id as text") << QByteArray(R"({"id":"7"})") << false << u"id"_s;
    // A fractional id is rejected rather than truncated to 7.
    QTest::newRow("fractional id") << QByteArray(R"({"id":7.5})") << false << u"id"_s;
    QTest::newRow("mobile as number") << QByteArray(R"({"mobile":13900000000})") << false << u"mobile"_s;
    // Only a JSON bool is accepted for isLimited; 0 is not read as false.
    QTest::newRow("isLimited as 0") << QByteArray(R"({"isLimited":0})") << false << u"isLimited"_s;
    QTest::newRow("userType as bool") << QByteArray(R"({"userType":true})") << false << u"userType"_s;
    // 4294967296 is 2^32: it fits in qint64 but not in int, so userType must be range-checked.
    QTest::newRow("userType beyond int")
        << QByteArray(R"({"userType":4294967296})") << false << u"userType"_s;
    QTest::newRow("token as object") << QByteArray(R"({"token":{}})") << false << u"token"_s;
}

void TstUserModel::fromJson()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, parses);
    QFETCH(QString, badKey);

    QString error;
    const std::optional<UserModel> user = UserModel::fromJson(QJsonDocument::fromJson(json).object(), &error);
    QCOMPARE(user.has_value(), parses);
    if (!parses) {
        // The quotes make the message name the field as a quoted key, not just contain the word
        // somewhere.
        QVERIFY2(error.contains(u'"' + badKey + u'"'), qPrintable(error));
        return;
    }
    // The data tag picks the per-row checks; the last branch is the "id beyond 32 bits" row.
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == u"full login answer"_s) {
        QCOMPARE(user->id, std::optional<qint64>(7));
        QCOMPARE(user->name, std::optional<QString>(u"李四"_s));
        QCOMPARE(user->userType, std::optional<int>(7));
        QCOMPARE(user->token, std::optional<QString>(u"t"_s));
        QCOMPARE(user->workingState, std::optional<int>(6));
        QCOMPARE(user->isLimited, std::optional<bool>(true));
    } else if (tag == u"missing and null are absent"_s) {
        QCOMPARE(*user, UserModel());
    } else {
        QCOMPARE(user->id, std::optional<qint64>(3000000001));
        QCOMPARE(user->shopId, std::optional<qint64>(9007199254740993));
    }
    // What toJson gives reads back as the same record.
    QCOMPARE(UserModel::fromJson(user->toJson()), user);
}

void TstUserModel::toJsonKeepsAbsentAsNull()
{
    UserModel user;
    user.id = 3000000001;
    user.isLimited = false;
    const QJsonObject json = user.toJson();
    // QJsonObject keeps its keys sorted, so the list is alphabetical. Absent fields still appear
    // as keys.
    QCOMPARE(json.keys(), (QStringList{u"id"_s, u"isLimited"_s, u"mobile"_s, u"name"_s, u"shopId"_s,
                                       u"shopName"_s, u"token"_s, u"userType"_s, u"workingState"_s}));
    // toInteger keeps the value exact above 32 bits.
    QCOMPARE(json.value(u"id"_s).toInteger(), 3000000001);
    QCOMPARE(json.value(u"isLimited"_s), QJsonValue(false));
    QVERIFY(json.value(u"name"_s).isNull());
    QVERIFY(json.value(u"token"_s).isNull());
}

STATION_TEST_MAIN(TstUserModel)
#include "tst_user_model.moc"
