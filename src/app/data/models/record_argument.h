#pragma once

#include "app/data/models/record.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <optional>

// An id as a request field or a QML value: undefined when absent.
[[nodiscard]] inline QVariant idVariant(const std::optional<qint64> &id)
{
    return id ? QVariant::fromValue(*id) : QVariant();
}

// A record handed to a page as a navigation argument, in any form an opener
// passes: the record itself, a list's shared row of it, or its map (from QML,
// JSON or a pushed notification). Nothing when the argument is missing or
// something else.
template<class R> [[nodiscard]] std::optional<R> recordArgument(const QVariant &argument)
{
    if (argument.metaType() == QMetaType::fromType<R>())
        return argument.value<R>();
    if (argument.metaType() == QMetaType::fromType<std::shared_ptr<R>>()) {
        if (const auto shared = argument.value<std::shared_ptr<R>>())
            return *shared;
        return std::nullopt;
    }
    if (argument.typeId() == QMetaType::QVariantMap)
        return R::fromJson(QJsonObject::fromVariantMap(argument.toMap()));
    if (argument.typeId() == QMetaType::QJsonObject)
        return R::fromJson(argument.toJsonObject());
    return std::nullopt;
}

// A list of records handed as a navigation argument: the list itself, or its
// JSON form (a list of maps). Empty when the argument is missing or something else.
template<class R> [[nodiscard]] QList<R> recordListArgument(const QVariant &argument)
{
    if (argument.metaType() == QMetaType::fromType<QList<R>>())
        return argument.value<QList<R>>();
    return Records::listFrom<R>(QJsonValue::fromVariant(argument));
}
