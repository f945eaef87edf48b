/*
 * Converts raw server values into VehicleModel fields: the power state from a numeric code, and
 * the cabinet password from text or a number, with a fallback taken from the build settings.
 */
#include "app/data/models/vehicle_model.h"

#include "build_config.h"

std::optional<VehicleStatus> readVehicleStatus(const QJsonValue &openStatus, const QJsonObject &)
{
    // A missing or non-integer value becomes -1 and falls to the default case. For example, code
    // 11 gives StartupInProgress, whose enum value is 2.
    switch (Records::readInteger(openStatus).value_or(-1)) {
    case 0:
        return VehicleStatus::Shutdown;
    case 1:
        return VehicleStatus::Startup;
    case 11:
        return VehicleStatus::StartupInProgress;
    case 12:
        return VehicleStatus::ShutdownInProgress;
    default:
        return std::nullopt;
    }
}

std::optional<QString> readCabinetPassword(const QJsonValue &pwd, const QJsonObject &)
{
    if (pwd.isString())
        return pwd.toString();
    // The integer 1234 becomes "1234"; a bool or an object yields nothing.
    if (const std::optional<qint64> digits = Records::readInteger(pwd))
        return QString::number(*digits);
    return std::nullopt;
}

std::optional<QString> defaultCabinetPassword()
{
    const QString value = QString::fromLatin1(BuildConfig::cabinetValue);
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

STATION_RECORD_INSTANTIATE(VehicleModel);
