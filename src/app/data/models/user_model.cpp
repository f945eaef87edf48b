/*
 * Wraps the strict record parse of UserModel and turns the key it rejects into a message for the
 * caller.
 */
#include "app/data/models/user_model.h"

using namespace Qt::StringLiterals;

std::optional<UserModel> UserModel::fromJson(const QJsonObject &json, QString *error)
{
    QString badKey;
    std::optional<UserModel> user = Records::parseStrict<UserModel>(json, &badKey);
    // The message is built only when the caller passes a place to put it.
    if (!user && error)
        *error = u"\"%1\" has the wrong type"_s.arg(badKey);
    return user;
}

STATION_RECORD_INSTANTIATE(UserModel);
