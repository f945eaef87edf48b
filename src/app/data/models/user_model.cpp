#include "app/data/models/user_model.h"

#include <QJsonValue>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

// A JSON number holding a whole qint64 (ids pass 2^31, so never toInt()).
bool readInteger(const QJsonValue &value, qint64 &out)
{
    if (!value.isDouble())
        return false;
    const qint64 a = value.toInteger(0);
    if (a != value.toInteger(1))
        return false;
    out = a;
    return true;
}

class Reader
{
public:
    explicit Reader(const QJsonObject &json) : m_json(json) {}

    template<typename T> void integer(const QString &key, std::optional<T> &field)
    {
        const QJsonValue value = m_json.value(key);
        if (value.isUndefined() || value.isNull())
            return;
        qint64 n = 0;
        if (!readInteger(value, n) || n < std::numeric_limits<T>::min() || n > std::numeric_limits<T>::max())
            return fail(key);
        field = static_cast<T>(n);
    }

    void text(const QString &key, std::optional<QString> &field)
    {
        const QJsonValue value = m_json.value(key);
        if (value.isUndefined() || value.isNull())
            return;
        if (!value.isString())
            return fail(key);
        field = value.toString();
    }

    void boolean(const QString &key, std::optional<bool> &field)
    {
        const QJsonValue value = m_json.value(key);
        if (value.isUndefined() || value.isNull())
            return;
        if (!value.isBool())
            return fail(key);
        field = value.toBool();
    }

    [[nodiscard]] bool ok() const { return m_badKey.isEmpty(); }
    [[nodiscard]] QString badKey() const { return m_badKey; }

private:
    void fail(const QString &key)
    {
        if (m_badKey.isEmpty())
            m_badKey = key;
    }

    const QJsonObject &m_json;
    QString m_badKey;
};

template<typename T> QJsonValue toValue(const std::optional<T> &field)
{
    if (!field)
        return QJsonValue(QJsonValue::Null);
    if constexpr (std::is_same_v<T, qint64>)
        return QJsonValue(static_cast<qint64>(*field));
    else
        return QJsonValue(*field);
}

} // namespace

std::optional<UserModel> UserModel::fromJson(const QJsonObject &json, QString *error)
{
    UserModel user;
    Reader r(json);
    r.integer(u"id"_s, user.id);
    r.text(u"name"_s, user.name);
    r.text(u"mobile"_s, user.mobile);
    r.integer(u"userType"_s, user.userType);
    r.text(u"token"_s, user.token);
    r.integer(u"shopId"_s, user.shopId);
    r.text(u"shopName"_s, user.shopName);
    r.integer(u"workingState"_s, user.workingState);
    r.boolean(u"isLimited"_s, user.isLimited);
    if (!r.ok()) {
        if (error)
            *error = u"\"%1\" has the wrong type"_s.arg(r.badKey());
        return std::nullopt;
    }
    return user;
}

QJsonObject UserModel::toJson() const
{
    return {
        {u"id"_s, toValue(id)},
        {u"name"_s, toValue(name)},
        {u"mobile"_s, toValue(mobile)},
        {u"userType"_s, toValue(userType)},
        {u"token"_s, toValue(token)},
        {u"shopId"_s, toValue(shopId)},
        {u"shopName"_s, toValue(shopName)},
        {u"workingState"_s, toValue(workingState)},
        {u"isLimited"_s, toValue(isLimited)},
    };
}
