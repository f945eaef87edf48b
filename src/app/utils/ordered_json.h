#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <utility>

// A JSON object that keeps its keys in the order they were added (QJsonObject
// sorts them). Values are QVariants: null (an invalid QVariant or nullptr),
// bool, integers, double, text, lists, maps, QJson* values and nested
// OrderedJsonObjects.
class OrderedJsonObject
{
public:
    OrderedJsonObject() = default;
    OrderedJsonObject(std::initializer_list<std::pair<QString, QVariant>> items);

    // Sets `key`; an existing key keeps its place.
    OrderedJsonObject &insert(const QString &key, const QVariant &value);
    [[nodiscard]] bool contains(const QString &key) const;
    [[nodiscard]] QVariant value(const QString &key) const;
    [[nodiscard]] QStringList keys() const;
    [[nodiscard]] qsizetype size() const { return m_items.size(); }
    [[nodiscard]] bool isEmpty() const { return m_items.isEmpty(); }
    [[nodiscard]] const QList<std::pair<QString, QVariant>> &items() const { return m_items; }

    // Compact JSON text, keys in insertion order.
    [[nodiscard]] QByteArray toJson() const;
    // A plain map of the same entries (for printing and comparing).
    [[nodiscard]] QVariantMap toVariantMap() const;

    bool operator==(const OrderedJsonObject &other) const { return m_items == other.m_items; }

private:
    QList<std::pair<QString, QVariant>> m_items;
};
Q_DECLARE_METATYPE(OrderedJsonObject)

namespace OrderedJson {
// Writes any supported value as compact JSON.
[[nodiscard]] QByteArray write(const QVariant &value);
} // namespace OrderedJson
