/*
 * Records for the vehicle-banner answer. VehicleStateModel nests an ExtraData, which in turn nests
 * an optional TransferTask, and each type is read by its own field table. Unlike its two nested
 * types, VehicleStateModel is parsed rather than read: its required vehicleId lets the whole
 * banner fail. Every other member stays optional, and a few take orElse defaults.
 */
#pragma once

#include "app/data/models/record.h"

// A pending move of every order of one vehicle to another.
struct TransferTask
{
    std::optional<qint64> id;
    std::optional<qint64> fromVehicleId;
    std::optional<QString> fromVehicleName;
    std::optional<qint64> fromVehicleVin;
    std::optional<qint64> operationId;
    std::optional<QString> operationName;
    std::optional<qint64> toVehicleId;
    std::optional<QString> toVehicleName;
    std::optional<qint64> toVehicleVin;

    // The table has nine keys in member order and no defaults, so any absent key leaves its member
    // unset.
    static const auto &fields()
    {
        using R = TransferTask;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("fromVehicleId", &R::fromVehicleId),
            Records::field("fromVehicleName", &R::fromVehicleName),
            Records::field("fromVehicleVin", &R::fromVehicleVin),
            Records::field("operationId", &R::operationId),
            Records::field("operationName", &R::operationName),
            Records::field("toVehicleId", &R::toVehicleId),
            Records::field("toVehicleName", &R::toVehicleName),
            Records::field("toVehicleVin", &R::toVehicleVin),
        };
        return table;
    }
    [[nodiscard]] static TransferTask fromJson(const QJsonObject &json)
    {
        return Records::read<TransferTask>(json);
    }
    bool operator==(const TransferTask &) const = default;
};

// Holds the nested "extraData" object of a banner. A missing "transferTask" key leaves
// transferTask unset, and a missing waitingEndTime stays unset, because neither has a default.
struct ExtraData
{
    std::optional<qint64> waitingEndTime;
    std::optional<TransferTask> transferTask;

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("waitingEndTime", &ExtraData::waitingEndTime),
            Records::field("transferTask", &ExtraData::transferTask),
        };
        return table;
    }
    [[nodiscard]] static ExtraData fromJson(const QJsonObject &json)
    {
        return Records::read<ExtraData>(json);
    }
    bool operator==(const ExtraData &) const = default;
};

// One vehicle's banner on the order board's vehicle tabs: a countdown to
// timestamp built from the server's text templates.
struct VehicleStateModel
{
    std::optional<qint64> vehicleId;
    std::optional<QString> vehicleName;
    // Defaults to 0 through orElse, so a banner that lacks a time still has a countdown target of
    // 0 rather than an unset value.
    std::optional<qint64> timestamp;
    std::optional<QString> normalTemplate;
    std::optional<QString> overTimeTemplate;
    std::optional<QString> placeholder;
    // Defaults to false through orElse, so an absent flag and an explicit false read the same.
    std::optional<bool> arrivedShop;
    std::optional<qint64> iconIndex;
    std::optional<ExtraData> extraData;

    static const auto &fields()
    {
        using R = VehicleStateModel;
        // vehicleId is the only entry marked required. Where orElse supplies a value, required
        // makes the parse give up on the whole object.
        static const auto table = std::tuple{
            Records::field("vehicleId", &R::vehicleId).required(),
            Records::field("vehicleName", &R::vehicleName),
            Records::field("timestamp", &R::timestamp).orElse(0),
            Records::field("normalTemplate", &R::normalTemplate),
            Records::field("overTimeTemplate", &R::overTimeTemplate),
            Records::field("placeholder", &R::placeholder),
            Records::field("arrivedShop", &R::arrivedShop).orElse(false),
            Records::field("iconIndex", &R::iconIndex),
            Records::field("extraData", &R::extraData),
        };
        return table;
    }
    // Nothing when "vehicleId" is missing, null or no integer; in a list such a
    // banner is skipped and the others kept (Records::listFrom).
    [[nodiscard]] static std::optional<VehicleStateModel> fromJson(const QJsonObject &json)
    {
        // Uses parse rather than read, because only parse can return nothing, and the required
        // vehicleId needs that outcome.
        return Records::parse<VehicleStateModel>(json);
    }
    bool operator==(const VehicleStateModel &) const = default;
};

STATION_RECORD_EXTERN(TransferTask);
STATION_RECORD_EXTERN(ExtraData);
STATION_RECORD_EXTERN(VehicleStateModel);
