/*
 * Declares the order record TaskModel together with its pick-up and delivery points and the
 * origin-dependent OrderExtension, each a struct of optional members driven by its own fields()
 * table. Reading a TaskModel reads each nested point from its JSON object through that point's
 * table. The extension goes through the special reader readOrderExtension, which picks one entry
 * out of the extension object using the order's originTypeName. No row anywhere is required, so
 * fromJson always returns a record: rows with orElse are present afterwards, all others may be
 * absent. The templates are instantiated once in task_model.cpp.
 */
#pragma once

#include "app/data/models/record.h"

// The pick-up and delivery points of a TaskModel (the shape of Location).
struct PickLocation
{
    // No default: a point whose lat is missing stays absent rather than 0, so QML sees undefined.
    std::optional<double> lat;
    std::optional<double> lng;

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("lat", &PickLocation::lat),
            Records::field("lng", &PickLocation::lng),
        };
        return table;
    }
    [[nodiscard]] static PickLocation fromJson(const QJsonObject &json)
    {
        return Records::read<PickLocation>(json);
    }
    bool operator==(const PickLocation &) const = default;
};

// Has the same two rows as PickLocation but is a separate type, so a pick-up point cannot be
// assigned where a delivery point is expected.
struct DeliveryLocation
{
    std::optional<double> lat;
    std::optional<double> lng;

    static const auto &fields()
    {
        static const auto table = std::tuple{
            Records::field("lat", &DeliveryLocation::lat),
            Records::field("lng", &DeliveryLocation::lng),
        };
        return table;
    }
    [[nodiscard]] static DeliveryLocation fromJson(const QJsonObject &json)
    {
        return Records::read<DeliveryLocation>(json);
    }
    bool operator==(const DeliveryLocation &) const = default;
};

// Extras that depend on the order's origin.
struct OrderExtension
{
    // None of these rows has a default, so an origin entry that omits a key leaves that field
    // absent.
    std::optional<qint64> plannedArriveTime;
    std::optional<QString> openCabinetCode;
    std::optional<qint64> orderCount;
    std::optional<qint64> packageCount;
    std::optional<qint64> plannedLeaveTime;

    static const auto &fields()
    {
        using R = OrderExtension;
        static const auto table = std::tuple{
            Records::field("plannedArriveTime", &R::plannedArriveTime),
            Records::field("openCabinetCode", &R::openCabinetCode),
            Records::field("orderCount", &R::orderCount),
            Records::field("packageCount", &R::packageCount),
            Records::field("plannedLeaveTime", &R::plannedLeaveTime),
        };
        return table;
    }
    // Called by readOrderExtension on the chosen entry. It cannot fail, since no row is required.
    [[nodiscard]] static OrderExtension fromJson(const QJsonObject &json)
    {
        return Records::read<OrderExtension>(json);
    }
    bool operator==(const OrderExtension &) const = default;
};

// "extension" holds one entry per origin; the order's own is the one named by
// "originTypeName".
[[nodiscard]] std::optional<OrderExtension> readOrderExtension(const QJsonValue &extension,
                                                               const QJsonObject &order);

// One order as every order list, the search and the dispatch pages show it.
// Times are epoch seconds, distances metres, weights kilograms.
struct TaskModel
{
    std::optional<qint64> id;
    std::optional<QString> serial;
    std::optional<QString> title;
    std::optional<QString> contactNumber;
    std::optional<QString> pickAddress;
    // Read only from a JSON object; any other value leaves the point absent.
    std::optional<PickLocation> pickLocation;
    std::optional<QString> deliveryAddress;
    std::optional<DeliveryLocation> deliveryLocation;
    std::optional<QString> receiverName;
    std::optional<QString> receiverMobile;
    // Defaults to an empty QString, so it is present after fromJson and QML gets empty text
    // instead of undefined.
    std::optional<QString> community;
    std::optional<qint64> taskType;
    std::optional<qint64> taskStatus;
    std::optional<qint64> stationId;
    std::optional<QString> vehicleName;
    std::optional<qint64> cabinetIndex;
    std::optional<qint64> planFinishTime;
    // Defaults to 0 when no value reads, as vehicleArriveTime does, so both are always present.
    std::optional<qint64> planArriveTime;
    std::optional<qint64> vehicleArriveTime;
    std::optional<qint64> userOrderTime;
    std::optional<QString> remark;
    std::optional<QString> pickCode;
    std::optional<QString> cargoSpace;
    std::optional<qint64> orderFinishTime;
    std::optional<QString> butlerName;
    std::optional<QString> butlerMobile;
    std::optional<QString> loaderName;
    std::optional<QString> loaderMobile;
    std::optional<QString> riderName;
    std::optional<QString> riderMobile;
    std::optional<qint64> cargoNum;
    // No default, so a missing weight stays absent rather than 0.
    std::optional<double> cargoWeight;
    std::optional<qint64> abnormalCategory;
    // isInner and isPackaged default to false, so neither is ever absent after fromJson.
    std::optional<bool> isInner;
    std::optional<qint64> deliveryType;
    std::optional<qint64> scheduleType;
    // notAutoDispatchTo and preDispatchType default to 0.
    std::optional<qint64> notAutoDispatchTo;
    std::optional<qint64> preDispatchType;
    std::optional<bool> isPackaged;
    std::optional<double> distance;
    std::optional<qint64> originType;
    // Filled only by readOrderExtension. It is absent when the order has no originTypeName string,
    // no extension object, or no object under that origin. Example:
    // {"originTypeName":"a","extension":{"a":{"orderCount":2},"b":{"orderCount":5}}} gives
    // orderCount 2 and ignores b.
    std::optional<OrderExtension> extension;

    static const auto &fields()
    {
        using R = TaskModel;
        // Built once on the first call. The extension row's readWith replaces readValue, and
        // readField hands the reader both the extension value and the whole order so it can look
        // up originTypeName. alsoReading only adds that key to the fuzz dictionary.
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("serial", &R::serial),
            Records::field("title", &R::title),
            Records::field("contactNumber", &R::contactNumber),
            Records::field("pickAddress", &R::pickAddress),
            Records::field("pickLocation", &R::pickLocation),
            Records::field("deliveryAddress", &R::deliveryAddress),
            Records::field("deliveryLocation", &R::deliveryLocation),
            Records::field("receiverName", &R::receiverName),
            Records::field("receiverMobile", &R::receiverMobile),
            Records::field("community", &R::community).orElse(QString()),
            Records::field("taskType", &R::taskType),
            Records::field("taskStatus", &R::taskStatus),
            Records::field("stationId", &R::stationId),
            Records::field("vehicleName", &R::vehicleName),
            Records::field("cabinetIndex", &R::cabinetIndex),
            Records::field("planFinishTime", &R::planFinishTime),
            Records::field("planArriveTime", &R::planArriveTime).orElse(0),
            Records::field("vehicleArriveTime", &R::vehicleArriveTime).orElse(0),
            Records::field("userOrderTime", &R::userOrderTime),
            Records::field("remark", &R::remark),
            Records::field("pickCode", &R::pickCode),
            Records::field("cargoSpace", &R::cargoSpace),
            Records::field("orderFinishTime", &R::orderFinishTime),
            Records::field("butlerName", &R::butlerName),
            Records::field("butlerMobile", &R::butlerMobile),
            Records::field("loaderName", &R::loaderName),
            Records::field("loaderMobile", &R::loaderMobile),
            Records::field("riderName", &R::riderName),
            Records::field("riderMobile", &R::riderMobile),
            Records::field("cargoNum", &R::cargoNum),
            Records::field("cargoWeight", &R::cargoWeight),
            Records::field("abnormalCategory", &R::abnormalCategory),
            Records::field("isInner", &R::isInner).orElse(false),
            Records::field("deliveryType", &R::deliveryType),
            Records::field("scheduleType", &R::scheduleType),
            Records::field("notAutoDispatchTo", &R::notAutoDispatchTo).orElse(0),
            Records::field("preDispatchType", &R::preDispatchType).orElse(0),
            Records::field("isPackaged", &R::isPackaged).orElse(false),
            Records::field("distance", &R::distance).orElse(0.0),
            Records::field("originType", &R::originType),
            Records::field("extension", &R::extension)
                .readWith(readOrderExtension)
                .alsoReading("originTypeName"),
        };
        return table;
    }
    // Never fails. An extension that is given but yields no record counts as a wrong type in
    // readField, and only strict parsing rejects that, so here the extension just stays absent.
    [[nodiscard]] static TaskModel fromJson(const QJsonObject &json)
    {
        return Records::read<TaskModel>(json);
    }
    // Compares all members, including the nested points and the extension, member by member.
    bool operator==(const TaskModel &) const = default;
};

// These extern declarations pair with the instantiations in task_model.cpp; a new record in this
// header needs a line in both places.
STATION_RECORD_EXTERN(PickLocation);
STATION_RECORD_EXTERN(DeliveryLocation);
STATION_RECORD_EXTERN(OrderExtension);
STATION_RECORD_EXTERN(TaskModel);
