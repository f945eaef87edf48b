#pragma once

#include "app/data/models/record.h"
#include "app/modules/status_list/status_list_model.h"

#include <QJsonObject>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// An id as a request field or a QML value: undefined when absent.
[[nodiscard]] inline QVariant idVariant(const std::optional<qint64> &id)
{
    return id ? QVariant::fromValue(*id) : QVariant();
}

// A record handed to a page as a navigation argument: the record itself, a
// list's shared row of it, or its map (from QML or a pushed notification).
// Nothing when the argument is missing or something else.
template<class R> [[nodiscard]] std::optional<R> recordArgument(const QVariant &argument)
{
    if (argument.metaType() == QMetaType::fromType<R>())
        return argument.value<R>();
    if (argument.metaType() == QMetaType::fromType<SharedRecord<R>>()) {
        if (const SharedRecord<R> shared = argument.value<SharedRecord<R>>())
            return *shared;
        return std::nullopt;
    }
    if (argument.typeId() == QMetaType::QVariantMap)
        return R::fromJson(QJsonObject::fromVariantMap(argument.toMap()));
    return std::nullopt;
}
