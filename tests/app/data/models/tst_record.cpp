/*
 * Tests the Records mechanism, which maps JSON objects to structs of std::optional fields through
 * a static fields() table. Point and Sample build their tables with Records::field. Options add an
 * orElse default, required(), a view name through named(), or a custom reader through readWith.
 * read, parse and parseStrict fill a record, listFrom reads arrays, and toVariant, toJson and
 * collectKeys turn records back into outside forms. The cases fix the type rules: integers stay
 * exact and in range, text and bools come only from their own JSON type, bad list elements are
 * skipped, and a nested record that fails is absent.
 */
#include "app/data/models/record.h"
#include "support/test_base.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Record nested inside Sample. tag is required, so without a usable tag the whole Point fails to
// parse.
struct Point
{
    std::optional<double> x;
    std::optional<qint64> tag;

    static const auto &fields()
    {
        // A function-local static builds the table once and returns it by reference.
        static const auto table = std::tuple{
            Records::field("x", &Point::x),
            Records::field("tag", &Point::tag).required(),
        };
        return table;
    }
    bool operator==(const Point &) const = default;
};

enum class Mood { Calm, Angry };

// Only the exact strings "angry" and "calm" give a mood. Anything else returns nullopt, which
// leaves the field absent, and parseStrict reports it as a bad key.
std::optional<Mood> readMood(const QJsonValue &value, const QJsonObject &)
{
    if (value == QJsonValue(u"angry"_s))
        return Mood::Angry;
    if (value == QJsonValue(u"calm"_s))
        return Mood::Calm;
    return std::nullopt;
}

// Every kind of row the mechanism knows.
struct Sample
{
    std::optional<qint64> id;
    std::optional<qint64> count;
    std::optional<double> ratio;
    std::optional<QString> text;
    std::optional<bool> flag;
    std::optional<QStringList> names;
    std::optional<Point> point;
    std::optional<QList<Point>> points;
    std::optional<QJsonArray> raw;
    std::optional<Mood> mood;
    // An int instead of qint64, so intRowsNeverWrap can check that out-of-range values are
    // refused.
    std::optional<int> small;

    static const auto &fields()
    {
        // The order of entries is the order toJson writes keys and the order parseStrict checks
        // them. count defaults to 3 and text to a null QString. mood is read from the_mood but
        // shown as mood in the variant view.
        static const auto table = std::tuple{
            Records::field("id", &Sample::id),
            Records::field("count", &Sample::count).orElse(3),
            Records::field("ratio", &Sample::ratio),
            Records::field("text", &Sample::text).orElse(QString()),
            Records::field("flag", &Sample::flag),
            Records::field("names", &Sample::names),
            Records::field("point", &Sample::point),
            Records::field("points", &Sample::points),
            Records::field("raw", &Sample::raw),
            Records::field("the_mood", &Sample::mood).named("mood").readWith(readMood),
            Records::field("small", &Sample::small),
        };
        return table;
    }
};

// Reads leniently: a bad value becomes absent rather than failing the record. Q_ASSERT checks the
// fixture text only in debug builds.
Sample sampleFrom(const QByteArray &text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text);
    Q_ASSERT(doc.isObject());
    return Records::read<Sample>(doc.object());
}

} // namespace

class TstRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void integers_data();
    void integers();
    void doubles_data();
    void doubles();
    void textAndBoolNeedTheirOwnType();
    void defaultsApplyToMissingNullAndWrongType_data();
    void defaultsApplyToMissingNullAndWrongType();
    void nestedRecordOnlyFromAnObject();
    void listsSkipOnlyTheBadElements();
    void rawArraysKeepEverything();
    void specialReaderAndOtherName();
    void requiredFieldFailsTheRecord();
    void intRowsNeverWrap_data();
    void intRowsNeverWrap();
    void strictParseRefusesWrongTypes_data();
    void strictParseRefusesWrongTypes();
    void variantViewLeavesAbsentFieldsOut();
    void orderedJsonKeepsInsertionOrder();
    void toJsonWritesNullForAbsent();
    void keysForTheDictionary();
    void recordsTravelInVariants();
};

void TstRecord::integers_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("present");
    QTest::addColumn<qint64>("expected");

    QTest::newRow("plain") << "5"_ba << true << qint64(5);
    QTest::newRow("negative") << "-12"_ba << true << qint64(-12);
    // Whole-valued doubles such as 5.0 and 7e2 count as integers, but 5.5 does not.
    QTest::newRow("written with a fraction of zero") << "5.0"_ba << true << qint64(5);
    QTest::newRow("exponent") << "7e2"_ba << true << qint64(700);
    QTest::newRow("above 2^31") << "3000000000"_ba << true << qint64(3000000000LL);
    // 2^53 + 1 has no exact double, so this row only passes if the integer is read without going
    // through double.
    QTest::newRow("above 2^53 stays exact") << "9007199254740993"_ba << true << qint64(9007199254740993LL);
    QTest::newRow("largest") << "9223372036854775807"_ba << true << std::numeric_limits<qint64>::max();
    QTest::newRow("smallest") << "-9223372036854775808"_ba << true << std::numeric_limits<qint64>::min();
    QTest::newRow("fraction") << "5.5"_ba << false << qint64(0);
    // One past the qint64 maximum is refused, neither clamped nor wrapped.
    QTest::newRow("beyond 64 bits") << "9223372036854775808"_ba << false << qint64(0);
    // 1e300 is a double far outside qint64 and is refused instead of converted.
    QTest::newRow("huge double") << "1e300"_ba << false << qint64(0);
    QTest::newRow("huge negative double") << "-1e300"_ba << false << qint64(0);
    QTest::newRow("text") << "\"5\""_ba << false << qint64(0);
    QTest::newRow("bool") << "true"_ba << false << qint64(0);
    QTest::newRow("null") << "null"_ba << false << qint64(0);
    QTest::newRow("object") << "{}"_ba << false << qint64(0);
}

void TstRecord::integers()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, present);
    QFETCH(qint64, expected);
    const Sample s = sampleFrom("{\"id\":" + json + "}");
    QCOMPARE(s.id.has_value(), present);
    if (present)
        QCOMPARE(*s.id, expected);
}

void TstRecord::doubles_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("present");
    QTest::addColumn<double>("expected");

    QTest::newRow("fraction") << "97.5"_ba << true << 97.5;
    QTest::newRow("whole number") << "100"_ba << true << 100.0;
    // In a double field the same integer rounds to the nearest double, 2^53 = 9007199254740992.
    QTest::newRow("big integer") << "9007199254740993"_ba << true << 9007199254740992.0;
    QTest::newRow("text") << "\"97.5\""_ba << false << 0.0;
    QTest::newRow("array") << "[1]"_ba << false << 0.0;
}

void TstRecord::doubles()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, present);
    QFETCH(double, expected);
    const Sample s = sampleFrom("{\"ratio\":" + json + "}");
    QCOMPARE(s.ratio.has_value(), present);
    if (present)
        QCOMPARE(*s.ratio, expected);
}

void TstRecord::textAndBoolNeedTheirOwnType()
{
    // An empty text and false are real values and stay present.
    Sample s = sampleFrom(R"({"text": "", "flag": false})");
    QCOMPARE(s.text, std::optional<QString>(u""_s));
    QCOMPARE(s.flag, std::optional<bool>(false));

    // Qt would read these as "" and false; they are absent (or the default).
    s = sampleFrom(R"({"text": 12, "flag": 1})");
    // Text given as a number falls back to text's default, a null QString. flag has no default and
    // stays absent, and the string "true" is not a bool either.
    QCOMPARE(s.text, std::optional<QString>(QString()));
    QVERIFY(!s.flag);
    s = sampleFrom(R"({"flag": "true"})");
    QVERIFY(!s.flag);
}

void TstRecord::defaultsApplyToMissingNullAndWrongType_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<qint64>("count");

    // The default 3 replaces a missing, null or non-numeric count, but an explicit 0 is kept.
    QTest::newRow("missing") << "{}"_ba << qint64(3);
    QTest::newRow("null") << R"({"count": null})"_ba << qint64(3);
    QTest::newRow("wrong type") << R"({"count": "8"})"_ba << qint64(3);
    QTest::newRow("given zero") << R"({"count": 0})"_ba << qint64(0);
    QTest::newRow("given") << R"({"count": 8})"_ba << qint64(8);
}

void TstRecord::defaultsApplyToMissingNullAndWrongType()
{
    QFETCH(QByteArray, json);
    QFETCH(qint64, count);
    const Sample s = sampleFrom(json);
    QCOMPARE(s.count, std::optional<qint64>(count));
    QVERIFY(!s.id); // no default: absent, never 0
}

void TstRecord::nestedRecordOnlyFromAnObject()
{
    // Key order does not matter. Point{2.0, 1} means x = 2 and tag = 1.
    QCOMPARE(sampleFrom(R"({"point": {"tag": 1, "x": 2}})").point, (std::optional<Point>(Point{2.0, 1})));
    QVERIFY(!sampleFrom(R"({"point": null})").point);
    QVERIFY(!sampleFrom(R"({"point": [{"tag": 1}]})").point);
    QVERIFY(!sampleFrom(R"({"point": "x"})").point);
    // A nested record that fails is absent, its parent unharmed.
    const Sample s = sampleFrom(R"({"id": 4, "point": {"x": 2}})");
    QVERIFY(!s.point);
    QCOMPARE(s.id, std::optional<qint64>(4));
}

void TstRecord::listsSkipOnlyTheBadElements()
{
    // names keeps only strings, giving a, b, c. In points, {"x":1.5} lacks a tag and is dropped.
    // {"tag":2,"x":"no"} keeps its tag and loses only x. 7, null and [] are skipped.
    const Sample s = sampleFrom(R"({
        "names": ["a", 1, null, "b", {}, "c"],
        "points": [{"tag": 1}, 7, {"x": 1.5}, null, {"tag": 2, "x": "no"}, [], {"tag": 3, "x": 0.25}]
    })");
    QCOMPARE(s.names, std::optional<QStringList>({u"a"_s, u"b"_s, u"c"_s}));
    QVERIFY(s.points);
    QCOMPARE(*s.points, (QList<Point>{{std::nullopt, 1}, {std::nullopt, 2}, {0.25, 3}}));

    // An empty array gives a present empty list, but a value that is not an array leaves the list
    // absent.
    QCOMPARE(sampleFrom(R"({"names": [], "points": []})").points,
             std::optional<QList<Point>>(QList<Point>{}));
    QVERIFY(!sampleFrom(R"({"names": "a", "points": {"tag": 1}})").names);
    QVERIFY(!sampleFrom(R"({"points": {"tag": 1}})").points);

    // listFrom uses the same element rules on a bare value, and a missing key gives an empty list
    // rather than a failure.
    const QJsonDocument answer = QJsonDocument::fromJson(R"({"items": [{"tag": 9}, {"x": 1}, 3]})");
    QCOMPARE(Records::listFrom<Point>(answer.object().value("items"_L1)), (QList<Point>{{std::nullopt, 9}}));
    QVERIFY(Records::listFrom<Point>(answer.object().value("missing"_L1)).isEmpty());
}

void TstRecord::rawArraysKeepEverything()
{
    // A raw QJsonArray keeps every element untouched, including nulls and nested arrays, but an
    // object in its place leaves it absent.
    const Sample s = sampleFrom(R"({"raw": [[{"lat": 1, "lng": 2}], 3, "x", null, {}]})");
    QVERIFY(s.raw);
    QCOMPARE(s.raw->size(), 5);
    QCOMPARE(s.raw->at(0).toArray().at(0).toObject().value("lng"_L1).toDouble(), 2.0);
    QVERIFY(s.raw->at(3).isNull());
    QVERIFY(!sampleFrom(R"({"raw": {}})").raw);
}

void TstRecord::specialReaderAndOtherName()
{
    // Only the JSON key the_mood is read. mood is the name in the variant view, where the enum
    // shows as its int.
    QCOMPARE(sampleFrom(R"({"the_mood": "angry"})").mood, std::optional<Mood>(Mood::Angry));
    QVERIFY(!sampleFrom(R"({"mood": "angry"})").mood);
    QVERIFY(!sampleFrom(R"({"the_mood": "sad"})").mood);
    const QVariantMap view = Records::toVariant(sampleFrom(R"({"the_mood": "angry"})"));
    QCOMPARE(view.value(u"mood"_s), QVariant(int(Mood::Angry)));
}

void TstRecord::requiredFieldFailsTheRecord()
{
    // parse fails when tag is missing, null or text, while 0 is a valid tag.
    QVERIFY(!Records::parse<Point>(QJsonObject{{u"x"_s, 1.0}}));
    QVERIFY(!Records::parse<Point>(QJsonObject{{u"tag"_s, QJsonValue::Null}}));
    QVERIFY(!Records::parse<Point>(QJsonObject{{u"tag"_s, u"1"_s}}));
    QCOMPARE(Records::parse<Point>(QJsonObject{{u"tag"_s, 0}}), std::optional<Point>(Point{std::nullopt, 0}));
}

void TstRecord::intRowsNeverWrap_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("expected");

    QTest::newRow("small") << "7"_ba << true << 7;
    // small is an int, so values outside int's range are refused; 2^32 would become 0 if simply
    // narrowed.
    QTest::newRow("largest int") << "2147483647"_ba << true << std::numeric_limits<int>::max();
    QTest::newRow("smallest int") << "-2147483648"_ba << true << std::numeric_limits<int>::min();
    QTest::newRow("2^32 would wrap to 0") << "4294967296"_ba << false << 0;
    QTest::newRow("just above int") << "2147483648"_ba << false << 0;
    QTest::newRow("fraction") << "7.5"_ba << false << 0;
}

void TstRecord::intRowsNeverWrap()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, present);
    QFETCH(int, expected);
    const Sample s = sampleFrom("{\"small\":" + json + "}");
    QCOMPARE(s.small.has_value(), present);
    if (present)
        QCOMPARE(*s.small, expected);
}

void TstRecord::strictParseRefusesWrongTypes_data()
{
    QTest::addColumn<QByteArray>("json");
    // An empty badKey means the object must parse. Otherwise parseStrict must fail and report the
    // first key it refused.
    QTest::addColumn<QString>("badKey"); // empty: parses

    // The 2 inside names does not fail the record, because bad list elements are skipped, not
    // errors.
    QTest::newRow("all fine") << R"({"id": 1, "text": "a", "names": ["a", 2]})"_ba << QString();
    QTest::newRow("nulls are fine") << R"({"id": null, "flag": null, "the_mood": null})"_ba << QString();
    QTest::newRow("wrong type") << R"({"id": "1"})"_ba << u"id"_s;
    // Checks follow the table, where text comes before flag. QJsonObject keeps keys sorted, with
    // flag first, yet text is the one reported.
    QTest::newRow("first bad key named") << R"({"flag": 1, "text": 2})"_ba << u"text"_s;
    QTest::newRow("special reader refuses") << R"({"the_mood": "sad"})"_ba << u"the_mood"_s;
    QTest::newRow("out of int range") << R"({"small": 4294967296})"_ba << u"small"_s;
    QTest::newRow("nested record that fails") << R"({"point": {"x": 1}})"_ba << u"point"_s;
}

void TstRecord::strictParseRefusesWrongTypes()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, badKey);
    QString found;
    const std::optional<Sample> s =
        Records::parseStrict<Sample>(QJsonDocument::fromJson(json).object(), &found);
    QCOMPARE(s.has_value(), badKey.isEmpty());
    QCOMPARE(found, badKey);
    // The lenient reader takes the same object, the bad value as absent.
    QVERIFY(Records::parse<Sample>(QJsonDocument::fromJson(json).object()));
}

void TstRecord::variantViewLeavesAbsentFieldsOut()
{
    // The id above 2^53 must reach the view exactly, as a qlonglong.
    const Sample s = sampleFrom(R"({"id": 9007199254740993, "names": ["a"], "point": {"tag": 2},
                                   "points": [{"tag": 1, "x": 0.5}], "raw": [1, "two"]})");
    const QVariantMap view = Records::toVariant(s);
    QCOMPARE(view.value(u"id"_s).toLongLong(), 9007199254740993LL);
    QCOMPARE(view.value(u"count"_s).toLongLong(), 3); // the default is a value
    // text was missing and took its default, so it appears as "". ratio, flag and mood are absent
    // and are left out of the map.
    QCOMPARE(view.value(u"text"_s), QVariant(u""_s));
    QVERIFY(!view.contains(u"ratio"_s));
    QVERIFY(!view.contains(u"flag"_s));
    QVERIFY(!view.contains(u"mood"_s));
    QCOMPARE(view.value(u"names"_s).toStringList(), QStringList{u"a"_s});
    // A nested record becomes a map of only its present fields, so point shows tag and no x.
    QCOMPARE(view.value(u"point"_s).toMap(), (QVariantMap{{u"tag"_s, qlonglong(2)}}));
    const QVariantList points = view.value(u"points"_s).toList();
    QCOMPARE(points.size(), 1);
    QCOMPARE(points.at(0).toMap().value(u"x"_s), QVariant(0.5));
    QCOMPARE(view.value(u"raw"_s).toList(), (QVariantList{qlonglong(1), u"two"_s}));
}

void TstRecord::orderedJsonKeepsInsertionOrder()
{
    // OrderedJsonObject writes keys in insertion order, unlike the sorted QJsonObject. insert
    // returns the object, so calls can be chained.
    Records::OrderedJsonObject inner;
    inner.insert(u"z", 1).insert(u"a", QJsonValue::Null);
    Records::OrderedJsonObject outer;
    // 2^53 + 1 checks that qint64 is written exactly, and the quote and backslash in the text must
    // come out escaped.
    outer.insert(u"vehicleId", qint64(9007199254740993LL))
        .insert(u"list", QList<Records::OrderedJsonObject>{inner, inner})
        .insert(u"text", u"引号\"和\\"_s)
        .insert(u"ratio", 2.5)
        .insert(u"empty", QList<Records::OrderedJsonObject>{})
        .insert(u"flag", true);
    QCOMPARE(outer.toJson(),
             QByteArray(R"({"vehicleId":9007199254740993,"list":[{"z":1,"a":null},{"z":1,"a":null}],)"
                        R"("text":"引号\"和\\","ratio":2.5,"empty":[],"flag":true})"));
    QCOMPARE(outer.keys(),
             (QStringList{u"vehicleId"_s, u"list"_s, u"text"_s, u"ratio"_s, u"empty"_s, u"flag"_s}));
    QCOMPARE(outer.toJsonObject().value("text"_L1).toString(), u"引号\"和\\"_s);
}

void TstRecord::toJsonWritesNullForAbsent()
{
    const Sample s = sampleFrom(R"({"id": 1, "names": ["a"], "the_mood": "calm"})");
    // toJson writes every field in table order. Absent fields become null and defaults are written
    // as values. mood is written under its JSON key the_mood as the enum's int.
    const QByteArray text = Records::toJson(s).toJson();
    QVERIFY2(text.startsWith(R"({"id":1,"count":3,"ratio":null,"text":"","flag":null,"names":["a"],)"), text);
    QVERIFY2(text.endsWith(R"("the_mood":0,"small":null})"), text);
}

void TstRecord::keysForTheDictionary()
{
    QStringList keys;
    // collectKeys appends the JSON key of each of the eleven fields, the_mood and not the view
    // name mood.
    Records::collectKeys<Sample>(keys);
    QCOMPARE(keys.size(), 11);
    QVERIFY(keys.contains(u"the_mood"_s));
    QVERIFY(!keys.contains(u"mood"_s));
}

void TstRecord::recordsTravelInVariants()
{
    // Pages hand records to the pages they open inside the arguments map.
    const Point point{1.5, 9};
    // Point is carried in a QVariant through QVariant::fromValue. A missing key gives an invalid
    // QVariant, which cannot convert to Point.
    const QVariantMap arguments{{u"point"_s, QVariant::fromValue(point)}};
    QVERIFY(arguments.value(u"point"_s).canConvert<Point>());
    QCOMPARE(arguments.value(u"point"_s).value<Point>(), point);
    QVERIFY(!arguments.value(u"missing"_s).canConvert<Point>());
}

STATION_TEST_MAIN(TstRecord)
#include "tst_record.moc"
