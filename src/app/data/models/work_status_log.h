#pragma once

#include "app/data/models/record.h"

// "下线" for status 0, "上线" for 1, nothing otherwise; set once while reading.
[[nodiscard]] std::optional<QString> readStatusText(const QJsonValue &status, const QJsonObject &);

// One entry of a person's attendance timeline.
struct WorkStatusLog
{
    std::optional<qint64> status; // 0 went offline, 1 came online
    std::optional<QString> statusText;
    std::optional<qint64> timestamp;

    static const auto &fields()
    {
        using R = WorkStatusLog;
        static const auto table = std::tuple{
            Records::field("status", &R::status),
            Records::field("status", &R::statusText).named("statusText").readWith(readStatusText),
            Records::field("timestamp", &R::timestamp),
        };
        return table;
    }
    [[nodiscard]] static WorkStatusLog fromJson(const QJsonObject &json)
    {
        return Records::read<WorkStatusLog>(json);
    }
    bool operator==(const WorkStatusLog &) const = default;
};

STATION_RECORD_EXTERN(WorkStatusLog);
