#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The signed-in user as the login answer and the local store give it. Every
// field may be absent: a missing key and an explicit null both leave it unset.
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

    // Fails (nullopt, with the offending key in `error`) when a value has
    // another JSON type than its field.
    [[nodiscard]] static std::optional<UserModel> fromJson(const QJsonObject &json, QString *error = nullptr);
    // All nine keys, absent fields as null.
    [[nodiscard]] QJsonObject toJson() const;

    [[nodiscard]] bool hasToken() const { return token.has_value(); }

    friend bool operator==(const UserModel &, const UserModel &) = default;
};
