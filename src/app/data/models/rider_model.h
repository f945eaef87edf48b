/*
 * Declares RiderModel as a record: plain optional members plus a fields() table that Records walks
 * to read it from JSON, build its QML map and write it back. fromJson goes through Records::read,
 * which starts from a default-built RiderModel and fills each row in table order. No row is
 * required, so reading always yields a record, and a row without a readable value either takes its
 * orElse default or stays absent. The extern declarations at the end leave the record's templates
 * to rider_model.cpp.
 */
#pragma once

#include "app/data/models/location.h"
#include "app/data/models/record.h"

// One person of any role (rider, loader or butler; userType tells them apart).
// Shares id, name, workingState, workingStateTime, bindCommunities,
// totalOrderCount and maxOrderCount with VehicleModel, for the dispatch page.
struct RiderModel
{
    // No default, so a person whose JSON has no readable id keeps it absent and QML sees
    // undefined.
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> mobile;
    std::optional<qint64> userType;
    std::optional<qint64> shopId;
    std::optional<QString> shopName;
    std::optional<qint64> workingState;
    std::optional<qint64> workingStateTime;
    // Every counter with orElse(0) below is present after fromJson: a person JSON without
    // totalOrderCount reads as totalOrderCount 0, and toVariant then gives QML 0 rather than
    // undefined.
    std::optional<qint64> totalOrderCount;
    std::optional<qint64> doingOrderCount;
    std::optional<qint64> deliveringOrderCount;
    std::optional<qint64> maxOrderCount;
    std::optional<qint64> waitingEndTime;
    // No default; stays absent when the key gives no list.
    std::optional<QStringList> bindCommunities;
    std::optional<qint64> maxTransferCount;
    std::optional<qint64> transferCount;
    // Built without JSON a person is not part time; everything else is absent.
    std::optional<bool> isPartTime = false;
    std::optional<qint64> takingOrderCount;
    std::optional<qint64> communityCount;
    // A nested record, read only when the key holds a JSON object; anything else leaves it absent.
    std::optional<Location> location;

    static const auto &fields()
    {
        using R = RiderModel;
        // A function-local static, built on the first call and shared after that. toJson writes
        // the keys in this row order. A member without a row here is never read, shown or written.
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("name", &R::name),
            Records::field("mobile", &R::mobile),
            Records::field("userType", &R::userType),
            Records::field("shopId", &R::shopId),
            Records::field("shopName", &R::shopName),
            Records::field("workingState", &R::workingState),
            Records::field("workingStateTime", &R::workingStateTime),
            Records::field("totalOrderCount", &R::totalOrderCount).orElse(0),
            Records::field("doingOrderCount", &R::doingOrderCount).orElse(0),
            Records::field("deliveringOrderCount", &R::deliveringOrderCount).orElse(0),
            Records::field("maxOrderCount", &R::maxOrderCount).orElse(0),
            Records::field("waitingEndTime", &R::waitingEndTime),
            Records::field("bindCommunities", &R::bindCommunities),
            Records::field("maxTransferCount", &R::maxTransferCount).orElse(0),
            Records::field("transferCount", &R::transferCount),
            Records::field("isPartTime", &R::isPartTime).orElse(false),
            Records::field("takingOrderCount", &R::takingOrderCount).orElse(0),
            Records::field("communityCount", &R::communityCount).orElse(0),
            Records::field("location", &R::location),
        };
        return table;
    }
    [[nodiscard]] static RiderModel fromJson(const QJsonObject &json)
    {
        return Records::read<RiderModel>(json);
    }
    // Compares every member, absence included, so an absent count differs from 0. After fromJson
    // the defaulted counts are never absent.
    bool operator==(const RiderModel &) const = default;
};

STATION_RECORD_EXTERN(RiderModel);
