/*
 * Builds a list row's summary from a vehicle, with defaults for absent fields.
 */
#include "vehicle_summary.h"

#include "app/modules/vehicle/controllers/vehicle_controller.h"

VehicleSummary VehicleSummary::of(const VehicleModel &vehicle)
{
    // No battery passes an invalid QVariant to both battery helpers; no status gives -1, charging
    // means chargeStatus 1, and an unknown cabinet reads as not locked.
    const QVariant battery = vehicle.battery ? QVariant(*vehicle.battery) : QVariant();
    return {VehicleController::shortName(vehicle.name.value_or(QString())),
            vehicle.openStatus ? int(*vehicle.openStatus) : -1,
            vehicle.chargeStatus == 1,
            VehicleController::getBatteryVAssetImage(battery),
            VehicleController::batteryText(battery),
            vehicle.cabinetLocked.value_or(false)};
}
