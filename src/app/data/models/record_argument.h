#pragma once

#include "app/data/models/record.h"

#include <QJsonObject>
#include <QVariant>
#include <QVariantMap>

#include <memory>

// A record handed to a page as an argument: the list's shared record, the
// record itself, or the map QML reads of it. Empty for anything else.
template<Records::Record R> [[nodiscard]] R recordArgument(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<std::shared_ptr<R>>()) {
        if (const auto shared = value.value<std::shared_ptr<R>>())
            return *shared;
        return R{};
    }
    if (value.metaType() == QMetaType::fromType<R>())
        return value.value<R>();
    if (value.metaType() == QMetaType::fromType<QVariantMap>())
        return Records::read<R>(QJsonObject::fromVariantMap(value.toMap()));
    return R{};
}
