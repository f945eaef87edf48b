/*
 * Keeps an answer's data object and its envelope code apart, the code held as an int and never
 * inside the object. Every accessor treats the key "status" as that code, so lookups, contains()
 * and both whole views agree, whatever the data held under "status".
 */
#include "app/utils/http_answer.h"

using namespace Qt::StringLiterals;

namespace {
constexpr auto statusKey = "status"_L1;
} // namespace

// A map without "status" gets noCode (-1). The key is then removed so the object never holds a
// second copy of the code.
HttpAnswer::HttpAnswer(const QVariantMap &flat)
    : m_data(QJsonObject::fromVariantMap(flat)), m_status(flat.value(statusKey, noCode).toInt())
{
    m_data.remove(statusKey);
}

QJsonValue HttpAnswer::json(QLatin1StringView key) const
{
    return key == statusKey ? QJsonValue(m_status) : m_data.value(key);
}

QJsonValue HttpAnswer::json(const QString &key) const
{
    return key == statusKey ? QJsonValue(m_status) : m_data.value(key);
}

QJsonObject HttpAnswer::object() const
{
    QJsonObject all = m_data;
    all.insert(statusKey, m_status);
    return all;
}

QVariant HttpAnswer::value(const QString &key, const QVariant &fallback) const
{
    if (key == statusKey)
        return m_status;
    const auto found = m_data.constFind(key);
    return found == m_data.constEnd() ? fallback : found->toVariant();
}

bool HttpAnswer::contains(const QString &key) const
{
    return key == statusKey || m_data.contains(key);
}

QVariantMap HttpAnswer::toVariantMap() const
{
    QVariantMap flat = m_data.toVariantMap();
    flat.insert(statusKey, m_status);
    return flat;
}
