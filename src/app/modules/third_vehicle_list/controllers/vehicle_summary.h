#pragma once

#include "app/data/models/vehicle_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

// What the vehicle manager's list row and vehicle page show of one vehicle,
// composed from its VehicleModel by `of`: the short name, the power state
// (-1 when the server names none), charging, the battery's picture and text,
// and the cabinet door.
struct VehicleSummary
{
    Q_GADGET
    QML_VALUE_TYPE(vehicleSummary)
    Q_PROPERTY(QString shortName MEMBER shortName)
    Q_PROPERTY(int openStatus MEMBER openStatus)
    Q_PROPERTY(bool charging MEMBER charging)
    Q_PROPERTY(QString batteryIcon MEMBER batteryIcon)
    Q_PROPERTY(QString batteryText MEMBER batteryText)
    Q_PROPERTY(bool cabinetLocked MEMBER cabinetLocked)

public:
    QString shortName;
    int openStatus = -1;
    bool charging = false;
    QString batteryIcon;
    QString batteryText;
    bool cabinetLocked = false;

    [[nodiscard]] static VehicleSummary of(const VehicleModel &vehicle);

    friend bool operator==(const VehicleSummary &, const VehicleSummary &) = default;
};
