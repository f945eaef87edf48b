/*
 * Declares a shop entry with an id and a name, read from the keys "id" and "name" with no
 * fallback, so either can stay absent.
 */
#pragma once

#include "app/data/models/record.h"

// A shop the signed-in user may switch to.
struct InnerShopModel
{
    std::optional<qint64> id;
    std::optional<QString> name;

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("id", &InnerShopModel::id),
            Records::field("name", &InnerShopModel::name),
        };
        return table;
    }
    [[nodiscard]] static InnerShopModel fromJson(const QJsonObject &json)
    {
        return Records::read<InnerShopModel>(json);
    }
    // Two entries are equal only when both id and name match, absence included.
    bool operator==(const InnerShopModel &) const = default;
};

STATION_RECORD_EXTERN(InnerShopModel);
