#pragma once

#include "app/modules/vehicle/controllers/vehicle_controller.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The vehicle texts and pictures of VehicleController for every vehicle
// view, also those of pages without a vehicle list.
class VehicleDisplay : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static QString shortName(const QVariant &name) { return VehicleController::shortName(name); }
    Q_INVOKABLE static QString getBatteryVAssetImage(const QVariant &battery)
    {
        return VehicleController::getBatteryVAssetImage(battery);
    }
    Q_INVOKABLE static QString batteryText(const QVariant &battery)
    {
        return VehicleController::batteryText(battery);
    }
};
