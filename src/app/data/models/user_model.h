#pragma once

#include "app/data/models/record.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The signed-in user as the login answer and the local store give it. Every
// field may be absent: a missing key and an explicit null both leave it unset.
// Unlike the server's other records, a value of another JSON type fails the
// whole record (a stored user that does not read is not half restored).
struct UserModel
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> mobile;
    std::optional<int> userType;
    std::optional<QString> token;
    std::optional<qint64> shopId;
    std::optional<QString> shopName;
    std::optional<int> workingState;
    std::optional<bool> isLimited;

    static const auto &fields()
    {
        using R = UserModel;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("name", &R::name),
            Records::field("mobile", &R::mobile),
            Records::field("userType", &R::userType),
            Records::field("token", &R::token),
            Records::field("shopId", &R::shopId),
            Records::field("shopName", &R::shopName),
            Records::field("workingState", &R::workingState),
            Records::field("isLimited", &R::isLimited),
        };
        return table;
    }

    // Fails (nullopt, with the offending key in `error`) when a value has
    // another JSON type than its field.
    [[nodiscard]] static std::optional<UserModel> fromJson(const QJsonObject &json, QString *error = nullptr);
    // All nine keys, absent fields as null.
    [[nodiscard]] QJsonObject toJson() const { return Records::toJsonObject(*this); }

    [[nodiscard]] bool hasToken() const { return token.has_value(); }

    friend bool operator==(const UserModel &, const UserModel &) = default;
};

STATION_RECORD_EXTERN(UserModel);
