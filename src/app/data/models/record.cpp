/*
 * Reads JSON values into optionals that are empty on a type mismatch, and builds JSON objects that
 * keep their keys in insertion order. OrderedJsonObject stores each value already encoded as text
 * and joins the entries only in toJson.
 */
#include "app/data/models/record.h"

#include <QJsonDocument>

#include <limits>

namespace Records {

std::optional<qint64> readInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger() answers its default both for a failure and for that very
    // number, so ask with two defaults before calling it a failure. It takes
    // exact 64-bit integers and whole doubles within range; fractions fail.
    constexpr qint64 probe = std::numeric_limits<qint64>::min();
    const qint64 number = value.toInteger(probe);
    // For 7 the first call gives 7; for 2.5 it gives the probe while the second call gives 0, so
    // the result is nothing; for the minimum itself both calls give the probe, so it is kept.
    if (number != probe || value.toInteger(0) == probe)
        return number;
    return std::nullopt;
}

std::optional<int> readInt(const QJsonValue &value)
{
    const std::optional<qint64> number = readInteger(value);
    // A whole number outside int range, such as 3000000000, gives nothing rather than a truncated
    // value.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(*number);
}

std::optional<double> readDouble(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    return value.toDouble();
}

std::optional<QString> readText(const QJsonValue &value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<bool> readBool(const QJsonValue &value)
{
    if (!value.isBool())
        return std::nullopt;
    return value.toBool();
}

std::optional<QStringList> readTextList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    const QJsonArray array = value.toArray();
    QStringList texts;
    texts.reserve(array.size());
    for (const QJsonValue &element : array) {
        // Non-string elements are dropped silently: ["a", 1, "b"] gives "a" and "b".
        if (element.isString())
            texts.append(element.toString());
    }
    return texts;
}

std::optional<QJsonArray> readArray(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    return value.toArray();
}

namespace {
QByteArray encode(const QJsonValue &value)
{
    // Null and booleans are written directly; every other value goes through the wrapped document.
    if (value.isNull())
        return QByteArrayLiteral("null");
    if (value.isBool())
        return value.toBool() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    // QJsonDocument writes only arrays and objects: wrap the value in an array
    // and drop the brackets, which keeps its escaping and number format.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Strips the first and last byte, so the compact text [1.5] becomes 1.5.
    return wrapped.mid(1, wrapped.size() - 2);
}
} // namespace

OrderedJsonObject &OrderedJsonObject::insert(QStringView key, const QJsonValue &value)
{
    // Duplicate keys are not merged: a second insert appends another entry, and both appear in
    // toJson and keys().
    m_entries.append({key.toString(), encode(value)});
    return *this;
}

OrderedJsonObject &OrderedJsonObject::insert(QStringView key, const OrderedJsonObject &value)
{
    m_entries.append({key.toString(), value.toJson()});
    return *this;
}

OrderedJsonObject &OrderedJsonObject::insert(QStringView key, const QList<OrderedJsonObject> &values)
{
    // An empty list gives "[]".
    QByteArray text = "[";
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            text += ',';
        text += values.at(i).toJson();
    }
    text += ']';
    m_entries.append({key.toString(), text});
    return *this;
}

QStringList OrderedJsonObject::keys() const
{
    QStringList keys;
    keys.reserve(m_entries.size());
    for (const auto &entry : m_entries)
        keys.append(entry.first);
    return keys;
}

QByteArray OrderedJsonObject::toJson() const
{
    QByteArray text = "{";
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i > 0)
            text += ',';
        // Keys go through encode as JSON strings, so quotes and escapes are added.
        text += encode(m_entries.at(i).first);
        text += ':';
        text += m_entries.at(i).second;
    }
    text += '}';
    return text;
}

QJsonObject OrderedJsonObject::toJsonObject() const
{
    // Reparsing drops the insertion order, since QJsonObject keeps its keys sorted.
    return QJsonDocument::fromJson(toJson()).object();
}

} // namespace Records
