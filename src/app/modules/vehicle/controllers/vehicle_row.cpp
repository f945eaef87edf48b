/*
 * Builds the vehicle tab's row value from one VehicleModel. The name and battery go through
 * VehicleController's static formatters, so this row and VehicleDisplay show the same texts.
 */
#include "vehicle_row.h"

#include "app/data/models/record_argument.h"
#include "app/modules/vehicle/controllers/vehicle_controller.h"

VehicleRow VehicleRow::of(const VehicleModel &vehicle)
{
    // An absent battery becomes an invalid QVariant, which the formatters read as 0: the low
    // picture and "0.0%".
    const QVariant battery = vehicle.battery ? QVariant(*vehicle.battery) : QVariant();
    // An absent name gives an empty name and an empty short name.
    const QString name = vehicle.name.value_or(QString());
    return {idVariant(vehicle.id),
            name,
            VehicleController::shortName(name),
            vehicle.workingState ? int(*vehicle.workingState) : -1,
            double(vehicle.workingStateTime.value_or(0)),
            VehicleController::getBatteryVAssetImage(battery),
            VehicleController::batteryText(battery),
            int(vehicle.unloadOrderCount.value_or(0)),
            int(vehicle.loadedOrderCount.value_or(0)),
            int(vehicle.maxOrderCount.value_or(0))};
}
