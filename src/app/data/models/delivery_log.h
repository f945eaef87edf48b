/*
 * Declares one delivery-log entry as a struct of optional members that fromJson fills through the
 * key table in fields().
 */
#pragma once

#include "app/data/models/record.h"

// One line of an order's delivery log.
struct DeliveryLog
{
    // All fifteen members are optional, so a key the answer lacks can leave its member absent
    // instead of set to a made-up value.
    std::optional<QString> abnormalReason;
    std::optional<QString> abnormalType; // a text, unlike AbnormalModel's code
    std::optional<qint64> cabinetIndex;
    std::optional<bool> isManualSchedule;
    std::optional<QString> message;
    std::optional<QString> operatorName;
    // orderTitles and receiverNames fall back to an empty list in fields(), so a parsed log holds
    // a list for each even when its key is missing.
    std::optional<QStringList> orderTitles;
    std::optional<QStringList> receiverNames;
    std::optional<QString> riderCommunityName;
    std::optional<QString> riderName;
    std::optional<QString> stationName;
    std::optional<qint64> timestamp;
    std::optional<QString> typeName;
    std::optional<QString> vehicleCommunityName;
    std::optional<QString> vehicleName;

    static const auto &fields()
    {
        using R = DeliveryLog;
        // Static, so the tuple is built on the first call and every later call returns the same
        // object; each entry pairs a JSON key with the member it fills.
        static const auto table = std::tuple{
            Records::field("abnormalReason", &R::abnormalReason),
            Records::field("abnormalType", &R::abnormalType),
            Records::field("cabinetIndex", &R::cabinetIndex),
            Records::field("isManualSchedule", &R::isManualSchedule),
            Records::field("message", &R::message),
            Records::field("operatorName", &R::operatorName),
            Records::field("orderTitles", &R::orderTitles).orElse(QStringList()),
            Records::field("receiverNames", &R::receiverNames).orElse(QStringList()),
            Records::field("riderCommunityName", &R::riderCommunityName),
            Records::field("riderName", &R::riderName),
            Records::field("stationName", &R::stationName),
            Records::field("timestamp", &R::timestamp),
            Records::field("typeName", &R::typeName),
            Records::field("vehicleCommunityName", &R::vehicleCommunityName),
            Records::field("vehicleName", &R::vehicleName),
        };
        return table;
    }
    [[nodiscard]] static DeliveryLog fromJson(const QJsonObject &json)
    {
        return Records::read<DeliveryLog>(json);
    }
    // Defaulted equality compares all fifteen members, so a log with a member absent differs from
    // one where that member holds any value.
    bool operator==(const DeliveryLog &) const = default;
};

STATION_RECORD_EXTERN(DeliveryLog);
