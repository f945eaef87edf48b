#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The answer of a request as HttpUtil hands it over: the envelope's "data"
// object as it was parsed, and the envelope's code as "status". Records are
// read straight from json() or object(), with no map in between; value() and
// the QVariantMap view convert what they are asked for, for callers and views
// that read plain values.
class HttpAnswer
{
public:
    // The status of an envelope without a code (ResultCode::missing).
    static constexpr int noCode = -1;

    HttpAnswer() = default;
    HttpAnswer(QJsonObject data, int status) : m_data(std::move(data)), m_status(status) {}
    // A flat answer written as a map, "status" among its keys (as tests write one).
    HttpAnswer(const QVariantMap &flat);

    [[nodiscard]] int status() const { return m_status; }
    // The value under `key` as parsed; "status" is the envelope's code.
    [[nodiscard]] QJsonValue json(QLatin1StringView key) const;
    [[nodiscard]] QJsonValue json(const QString &key) const;
    // The whole answer, "status" included, as parsed.
    [[nodiscard]] QJsonObject object() const;

    // The value under `key` as the flat map holds it.
    [[nodiscard]] QVariant value(const QString &key, const QVariant &fallback = {}) const;
    [[nodiscard]] bool contains(const QString &key) const;
    [[nodiscard]] QVariantMap toVariantMap() const;
    // For callers that take the flat map, or a value to print.
    operator QVariantMap() const { return toVariantMap(); }
    operator QVariant() const { return toVariantMap(); }

    friend bool operator==(const HttpAnswer &answer, const QVariantMap &flat)
    {
        return answer.toVariantMap() == flat;
    }

private:
    QJsonObject m_data;
    int m_status = noCode;
};
