#pragma once

#include "app/data/models/record.h"

// A person or a vehicle the transfer page offers. Built without JSON it stands
// for a choice not made yet.
struct TransferObject
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<qint64> workingState;

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("id", &TransferObject::id),
            Records::field("name", &TransferObject::name),
            Records::field("workingState", &TransferObject::workingState),
        };
        return table;
    }
    [[nodiscard]] static TransferObject fromJson(const QJsonObject &json)
    {
        return Records::read<TransferObject>(json);
    }
    bool operator==(const TransferObject &) const = default;
};

STATION_RECORD_EXTERN(TransferObject);
