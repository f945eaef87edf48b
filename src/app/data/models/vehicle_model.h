#pragma once

#include "app/data/models/location.h"
#include "app/data/models/record.h"

// A vehicle's power state. The chip and power-button tables index by position.
enum class VehicleStatus : int {
    Shutdown = 0,           // server code 0
    Startup = 1,            // 1
    StartupInProgress = 2,  // 11
    ShutdownInProgress = 3, // 12
};

// The state of a server "openStatus" code; any other value (another number, a
// text, a bool) means no power state.
[[nodiscard]] std::optional<VehicleStatus> readVehicleStatus(const QJsonValue &openStatus,
                                                             const QJsonObject &);
// "pwd" as text: a JSON text unchanged, a JSON integer as its decimal digits.
[[nodiscard]] std::optional<QString> readCabinetPassword(const QJsonValue &pwd, const QJsonObject &);
// The cabinet value of the build settings, which is a vehicle's cabinet
// password when the server sends none; nothing when the build sets none.
[[nodiscard]] std::optional<QString> defaultCabinetPassword();
// What the cabinet pages say in place of a code or a password when there is
// no cabinet value.
inline constexpr char16_t noCabinetValueHint[] = u"未配置货箱密码";

// One vehicle as the vehicle lists, the dispatch and transfer pages and the
// vehicle-manager pages show it. Shares id, name, workingState,
// workingStateTime, bindCommunities, totalOrderCount and maxOrderCount with
// RiderModel, for the dispatch page.
struct VehicleModel
{
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<double> battery;
    std::optional<qint64> workingState;
    std::optional<qint64> workingStateTime;
    std::optional<qint64> totalOrderCount;
    std::optional<qint64> maxOrderCount;
    std::optional<qint64> doingOrderCount;
    std::optional<qint64> loadedOrderCount;
    std::optional<qint64> unloadOrderCount;
    std::optional<Location> location;
    std::optional<bool> isLocked;
    std::optional<QStringList> bindCommunities;
    std::optional<bool> cabinetLocked;
    std::optional<VehicleStatus> openStatus;
    std::optional<double> heading; // radians
    std::optional<qint64> chargeStatus;
    std::optional<QString> pwd;

    static const auto &fields()
    {
        using R = VehicleModel;
        static const auto table = std::tuple{
            Records::field("id", &R::id),
            Records::field("name", &R::name),
            Records::field("battery", &R::battery).orElse(0.0),
            Records::field("workingState", &R::workingState),
            Records::field("workingStateTime", &R::workingStateTime).orElse(0),
            Records::field("totalOrderCount", &R::totalOrderCount).orElse(0),
            Records::field("maxOrderCount", &R::maxOrderCount).orElse(0),
            Records::field("doingOrderCount", &R::doingOrderCount).orElse(0),
            Records::field("loadedOrderCount", &R::loadedOrderCount).orElse(0),
            Records::field("unloadOrderCount", &R::unloadOrderCount).orElse(0),
            Records::field("location", &R::location),
            Records::field("isLocked", &R::isLocked),
            Records::field("bindCommunities", &R::bindCommunities).orElse(QStringList()),
            Records::field("cabinetLocked", &R::cabinetLocked).orElse(false),
            Records::field("openStatus", &R::openStatus).readWith(readVehicleStatus),
            Records::field("heading", &R::heading).orElse(0.0),
            Records::field("chargeStatus", &R::chargeStatus).orElse(-1),
            Records::field("pwd", &R::pwd).readWith(readCabinetPassword).orElse(defaultCabinetPassword()),
        };
        return table;
    }
    [[nodiscard]] static VehicleModel fromJson(const QJsonObject &json)
    {
        return Records::read<VehicleModel>(json);
    }
    bool operator==(const VehicleModel &) const = default;
};

STATION_RECORD_EXTERN(VehicleModel);
