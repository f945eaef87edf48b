/*
 * Writes compact JSON by hand so that OrderedJsonObject's keys come out in insertion order.
 * writeValue dispatches on the QVariant's meta type and recurses into lists, maps and nested
 * OrderedJsonObjects. String escaping and QJson* values are handed to QJsonDocument.
 * OrderedJson::write runs the same writer for any top-level value.
 */
#include "app/utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

void writeString(QByteArray &out, const QString &text)
{
    // QJsonDocument escapes correctly; borrow it for one string.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Strips the brackets of the one-element array: a"b becomes ["a\"b"] and then "a\"b", quotes
    // included.
    out += array.mid(1, array.size() - 2);
}

void writeValue(QByteArray &out, const QVariant &value);

void writeJsonValue(QByteArray &out, const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object:
        // QJson objects and arrays go out as QJsonDocument writes them, so inside them keys follow
        // QJsonObject's sorted order, not insertion order.
        out += QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
        break;
    case QJsonValue::Array:
        out += QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
        break;
    default: {
        const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        out += array.mid(1, array.size() - 2);
    }
    }
}

void writeValue(QByteArray &out, const QVariant &value)
{
    // Invalid and null variants write null, and so does the result of value() for a missing key.
    if (!value.isValid() || value.isNull()) {
        out += "null";
        return;
    }
    const int type = value.metaType().id();
    // Checked before the switch because a registered type's id is known only at run time and
    // cannot be a case label.
    if (type == qMetaTypeId<OrderedJsonObject>()) {
        out += value.value<OrderedJsonObject>().toJson();
        return;
    }
    switch (type) {
    case QMetaType::Bool:
        out += value.toBool() ? "true" : "false";
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        out += QByteArray::number(value.toLongLong());
        return;
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::ULong:
        out += QByteArray::number(value.toULongLong());
        return;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double number = value.toDouble();
        // JSON has no NaN or infinity, so those become null. Finite numbers use the shortest text
        // that reads back to the same double, so 0.1 gives 0.1.
        out += std::isfinite(number) ? QByteArray::number(number, 'g', QLocale::FloatingPointShortest) : "null";
        return;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray:
        writeString(out, value.toString());
        return;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        out += '[';
        bool first = true;
        for (const QVariant &item : value.toList()) {
            if (!first)
                out += ',';
            first = false;
            writeValue(out, item);
        }
        out += ']';
        return;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        out += '{';
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (it != map.cbegin())
                out += ',';
            writeString(out, it.key());
            out += ':';
            writeValue(out, it.value());
        }
        out += '}';
        return;
    }
    case QMetaType::QJsonValue:
        writeJsonValue(out, value.toJsonValue());
        return;
    case QMetaType::QJsonObject:
        writeJsonValue(out, value.toJsonObject());
        return;
    case QMetaType::QJsonArray:
        writeJsonValue(out, value.toJsonArray());
        return;
    case QMetaType::Nullptr:
        out += "null";
        return;
    default:
        // Other types become an array when Qt can convert them to a list, and otherwise a string
        // of their toString text.
        if (value.canConvert<QVariantList>() && type != QMetaType::QString) {
            writeValue(out, value.toList());
            return;
        }
        writeString(out, value.toString());
    }
}

} // namespace

OrderedJsonObject::OrderedJsonObject(std::initializer_list<std::pair<QString, QVariant>> items)
{
    for (const auto &[key, value] : items)
        insert(key, value);
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const QVariant &value)
{
    // The scan is linear. A repeated key replaces the value in place, so in the constructor's list
    // a later duplicate wins but keeps the first one's position.
    for (auto &item : m_items) {
        if (item.first == key) {
            item.second = value;
            return *this;
        }
    }
    m_items.append({key, value});
    return *this;
}

bool OrderedJsonObject::contains(const QString &key) const
{
    for (const auto &item : m_items) {
        if (item.first == key)
            return true;
    }
    return false;
}

QVariant OrderedJsonObject::value(const QString &key) const
{
    for (const auto &item : m_items) {
        if (item.first == key)
            return item.second;
    }
    return {};
}

QStringList OrderedJsonObject::keys() const
{
    QStringList keys;
    for (const auto &item : m_items)
        keys.append(item.first);
    return keys;
}

QByteArray OrderedJsonObject::toJson() const
{
    // For example, {{"b", 1}, {"a", true}} writes {"b":1,"a":true}.
    QByteArray out = "{";
    bool first = true;
    for (const auto &[key, value] : m_items) {
        if (!first)
            out += ',';
        first = false;
        writeString(out, key);
        out += ':';
        writeValue(out, value);
    }
    out += '}';
    return out;
}

QVariantMap OrderedJsonObject::toVariantMap() const
{
    QVariantMap map;
    for (const auto &[key, value] : m_items)
        map.insert(key, value.metaType().id() == qMetaTypeId<OrderedJsonObject>()
                            ? QVariant(value.value<OrderedJsonObject>().toVariantMap())
                            : value);
    return map;
}

QByteArray OrderedJson::write(const QVariant &value)
{
    QByteArray out;
    writeValue(out, value);
    return out;
}
