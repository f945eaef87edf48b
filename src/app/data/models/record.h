#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

// The one mechanism behind every server record. A record is a plain struct of
// std::optional members with a static fields() table, one row per field:
//
//     Records::field("loader_taking", &RealTimeCountModel::loaderTaking).named("loaderTaking").orElse(0)
//
// The table drives reading from JSON (fromJson), the QVariantMap view that QML
// reads, the ordered JSON writer and the fuzz dictionary.
//
// Reading rules, the same for every row:
// - a missing key, JSON null and a value of another JSON type are all "no value";
// - with no value the row's default applies, otherwise the field stays absent;
// - integers are 64-bit (an int row refuses what does not fit); a whole number
//   written as 5.0 or 5e0 counts, 5.5 does not;
// - floating point accepts whole numbers;
// - a nested record is built only from an object; a list of records keeps every
//   element that is an object and parses, skipping the others; a list of text
//   keeps the strings.
namespace Records {

template<class R>
concept Record = requires
{
    R::fields();
};

template<class T> struct IsRecordList : std::false_type
{
};
template<Record T> struct IsRecordList<QList<T>> : std::true_type
{
    using Element = T;
};
template<class V>
concept RecordList = IsRecordList<V>::value;

// One row of a record's table. Special rules are named readers: a function that
// gets the row's value and the whole object and returns the field's value.
template<class R, class V> struct Field
{
    using Value = V;
    using Reader = std::optional<V> (*)(const QJsonValue &value, const QJsonObject &record);

    QLatin1StringView key;
    std::optional<V> R::*member;
    QLatin1StringView name;
    std::optional<V> fallback = std::nullopt;
    Reader reader = nullptr;
    bool mandatory = false;
    QLatin1StringView alsoReads = {};

    [[nodiscard]] Field orElse(V value) const
    {
        Field f = *this;
        f.fallback = std::move(value);
        return f;
    }
    [[nodiscard]] Field orElse(std::optional<V> value) const
    {
        Field f = *this;
        f.fallback = std::move(value);
        return f;
    }
    [[nodiscard]] Field named(const char *fieldName) const
    {
        Field f = *this;
        f.name = QLatin1StringView(fieldName);
        return f;
    }
    [[nodiscard]] Field readWith(Reader special) const
    {
        Field f = *this;
        f.reader = special;
        return f;
    }
    // The record fails to parse when the field ends up absent.
    [[nodiscard]] Field required() const
    {
        Field f = *this;
        f.mandatory = true;
        return f;
    }
    // A second key the special reader looks at (for the fuzz dictionary).
    [[nodiscard]] Field alsoReading(const char *otherKey) const
    {
        Field f = *this;
        f.alsoReads = QLatin1StringView(otherKey);
        return f;
    }
};

// A row whose field is named like its JSON key.
template<class R, class V> [[nodiscard]] Field<R, V> field(const char *key, std::optional<V> R::*member)
{
    return Field<R, V>{QLatin1StringView(key), member, QLatin1StringView(key)};
}

// ---- reading single values ----

[[nodiscard]] std::optional<qint64> readInteger(const QJsonValue &value);
// An integer that also fits an int; anything beyond is no value, never a wrapped one.
[[nodiscard]] std::optional<int> readInt(const QJsonValue &value);
[[nodiscard]] std::optional<double> readDouble(const QJsonValue &value);
[[nodiscard]] std::optional<QString> readText(const QJsonValue &value);
[[nodiscard]] std::optional<bool> readBool(const QJsonValue &value);
[[nodiscard]] std::optional<QStringList> readTextList(const QJsonValue &value);
[[nodiscard]] std::optional<QJsonArray> readArray(const QJsonValue &value);

template<Record R> [[nodiscard]] std::optional<R> parse(const QJsonObject &json);

template<class V> [[nodiscard]] std::optional<V> readValue(const QJsonValue &value)
{
    if constexpr (std::is_same_v<V, qint64>) {
        return readInteger(value);
    } else if constexpr (std::is_same_v<V, int>) {
        return readInt(value);
    } else if constexpr (std::is_same_v<V, double>) {
        return readDouble(value);
    } else if constexpr (std::is_same_v<V, QString>) {
        return readText(value);
    } else if constexpr (std::is_same_v<V, bool>) {
        return readBool(value);
    } else if constexpr (std::is_same_v<V, QStringList>) {
        return readTextList(value);
    } else if constexpr (std::is_same_v<V, QJsonArray>) {
        return readArray(value);
    } else if constexpr (Record<V>) {
        if (!value.isObject())
            return std::nullopt;
        return parse<V>(value.toObject());
    } else if constexpr (RecordList<V>) {
        using E = typename IsRecordList<V>::Element;
        if (!value.isArray())
            return std::nullopt;
        const QJsonArray array = value.toArray();
        V list;
        list.reserve(array.size());
        for (const QJsonValue &element : array) {
            // One bad element costs only itself.
            if (element.isObject()) {
                if (std::optional<E> item = parse<E>(element.toObject()))
                    list.append(std::move(*item));
            }
        }
        return list;
    } else {
        static_assert(sizeof(V) == 0, "this field type needs a special reader");
        return std::nullopt;
    }
}

enum class ReadStatus { Ok, WrongType, MissingRequired };

template<class R, class V> ReadStatus readField(R &record, const QJsonObject &json, const Field<R, V> &f)
{
    const QJsonValue value = json.value(f.key);
    std::optional<V> got;
    if (f.reader)
        got = f.reader(value, json);
    else if constexpr (!std::is_enum_v<V>)
        got = readValue<V>(value);
    const bool unread = !got && !value.isUndefined() && !value.isNull();
    if (!got)
        got = f.fallback;
    const bool missing = !got && f.mandatory;
    record.*(f.member) = std::move(got);
    if (missing)
        return ReadStatus::MissingRequired;
    return unread ? ReadStatus::WrongType : ReadStatus::Ok;
}

// strict: a value that is given but does not read also fails the record.
template<Record R> std::optional<R> parseChecked(const QJsonObject &json, bool strict, QString *badKey)
{
    R record{};
    bool ok = true;
    const auto one = [&](const auto &row) {
        const ReadStatus status = readField(record, json, row);
        if (status == ReadStatus::Ok || (status == ReadStatus::WrongType && !strict))
            return;
        if (ok && badKey)
            *badKey = QString(row.key);
        ok = false;
    };
    std::apply([&](const auto &...row) { (one(row), ...); }, R::fields());
    if (!ok)
        return std::nullopt;
    return record;
}

// The record, or nothing when a required field is absent. A value of another
// JSON type counts as missing.
template<Record R> std::optional<R> parse(const QJsonObject &json)
{
    return parseChecked<R>(json, false, nullptr);
}

// For a record that must refuse a value of another JSON type: nothing when any
// given value does not read, with the first such key in badKey.
template<Record R>
[[nodiscard]] std::optional<R> parseStrict(const QJsonObject &json, QString *badKey = nullptr)
{
    return parseChecked<R>(json, true, badKey);
}

// The record whatever is missing (for records without required fields).
template<Record R> [[nodiscard]] R read(const QJsonObject &json)
{
    std::optional<R> record = parse<R>(json);
    return record ? std::move(*record) : R{};
}

// Every element of a JSON array that parses, in order (an answer's list).
template<Record R> [[nodiscard]] QList<R> listFrom(const QJsonValue &value)
{
    return readValue<QList<R>>(value).value_or(QList<R>{});
}

// ---- the QML view ----

template<Record R> [[nodiscard]] QVariantMap toVariant(const R &record);

template<class V> [[nodiscard]] QVariant variantOf(const V &value)
{
    if constexpr (std::is_same_v<V, qint64>) {
        return QVariant::fromValue(static_cast<qlonglong>(value));
    } else if constexpr (std::is_enum_v<V>) {
        return QVariant::fromValue(static_cast<int>(value));
    } else if constexpr (std::is_same_v<V, QJsonArray>) {
        return value.toVariantList();
    } else if constexpr (Record<V>) {
        return toVariant(value);
    } else if constexpr (RecordList<V>) {
        QVariantList list;
        list.reserve(value.size());
        for (const auto &item : value)
            list.append(toVariant(item));
        return list;
    } else {
        return QVariant::fromValue(value);
    }
}

// The record as QML reads it: one entry per present field, under the field's
// name; absent fields are left out (undefined in QML). Nested records are maps,
// lists of records lists of maps. Records stay maps rather than QML value types:
// moc would need a property line per field, a second list beside fields().
template<Record R> QVariantMap toVariant(const R &record)
{
    QVariantMap map;
    std::apply(
        [&](const auto &...row) {
            (
                [&] {
                    if (const auto &value = record.*(row.member))
                        map.insert(QString(row.name), variantOf(*value));
                }(),
                ...);
        },
        R::fields());
    return map;
}

template<Record R> [[nodiscard]] QVariantList toVariantList(const QList<R> &records)
{
    return variantOf(records).toList();
}

// ---- writing ----

// A JSON object that keeps its keys in insertion order (QJsonObject sorts them),
// for bodies whose key order is fixed.
class OrderedJsonObject
{
public:
    OrderedJsonObject &insert(QStringView key, const QJsonValue &value);
    OrderedJsonObject &insert(QStringView key, const OrderedJsonObject &value);
    OrderedJsonObject &insert(QStringView key, const QList<OrderedJsonObject> &values);

    [[nodiscard]] QStringList keys() const;
    [[nodiscard]] QByteArray toJson() const; // compact
    [[nodiscard]] QJsonObject toJsonObject() const;

private:
    QList<std::pair<QString, QByteArray>> m_entries; // key, encoded value
};

template<class V> [[nodiscard]] QJsonValue jsonOf(const V &value)
{
    if constexpr (std::is_same_v<V, qint64> || std::is_same_v<V, int> || std::is_same_v<V, double> ||
                  std::is_same_v<V, QString> || std::is_same_v<V, bool> || std::is_same_v<V, QJsonArray>) {
        return QJsonValue(value);
    } else if constexpr (std::is_enum_v<V>) {
        return QJsonValue(static_cast<int>(value));
    } else if constexpr (std::is_same_v<V, QStringList>) {
        return QJsonArray::fromStringList(value);
    } else {
        return QJsonValue::fromVariant(variantOf(value));
    }
}

// Every field in table order under its JSON key; an absent field is null.
template<Record R> [[nodiscard]] OrderedJsonObject toJson(const R &record)
{
    OrderedJsonObject json;
    std::apply(
        [&](const auto &...row) {
            (json.insert(QString(row.key), record.*(row.member) ? jsonOf(*(record.*(row.member)))
                                                                : QJsonValue(QJsonValue::Null)),
             ...);
        },
        R::fields());
    return json;
}

// The same as a QJsonObject (its keys sorted), where order does not matter.
template<Record R> [[nodiscard]] QJsonObject toJsonObject(const R &record)
{
    QJsonObject json;
    std::apply(
        [&](const auto &...row) {
            (json.insert(QString(row.key), record.*(row.member) ? jsonOf(*(record.*(row.member)))
                                                                : QJsonValue(QJsonValue::Null)),
             ...);
        },
        R::fields());
    return json;
}

// ---- the fuzz dictionary ----

template<Record R> void collectKeys(QStringList &keys)
{
    std::apply(
        [&](const auto &...row) {
            (
                [&] {
                    keys.append(QString(row.key));
                    if (!row.alsoReads.isEmpty())
                        keys.append(QString(row.alsoReads));
                }(),
                ...);
        },
        R::fields());
}

} // namespace Records

// A record's reading and its QML view are compiled once, in the library, not
// again in every file that reads or shows the record: its header ends with
// STATION_RECORD_EXTERN(R) and its family's .cpp has STATION_RECORD_INSTANTIATE(R).
#define STATION_RECORD_TEMPLATES(prefix, R)                                                                  \
    prefix template std::optional<R> Records::parseChecked<R>(const QJsonObject &, bool, QString *);         \
    prefix template std::optional<R> Records::parse<R>(const QJsonObject &);                                 \
    prefix template R Records::read<R>(const QJsonObject &);                                                 \
    prefix template QList<R> Records::listFrom<R>(const QJsonValue &);                                       \
    prefix template QVariantMap Records::toVariant<R>(const R &)
#define STATION_RECORD_EXTERN(R) STATION_RECORD_TEMPLATES(extern, R)
#define STATION_RECORD_INSTANTIATE(R) STATION_RECORD_TEMPLATES(, R)
