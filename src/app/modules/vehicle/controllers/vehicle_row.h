#pragma once

#include "app/data/models/vehicle_model.h"

#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What a row of the vehicle tab shows of one vehicle, composed from its
// VehicleModel by `of`: its id (as WorkerCard holds one) and name, the short name, the work state (-1 when
// the server names none) and its start in epoch seconds (0 for none), the battery's picture and text, and the
// counts of the row's box (absent reads 0).
struct VehicleRow
{
    Q_GADGET
    QML_VALUE_TYPE(vehicleRow)
    Q_PROPERTY(QVariant id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString shortName MEMBER shortName)
    Q_PROPERTY(int workingState MEMBER workingState)
    Q_PROPERTY(double workingStateTime MEMBER workingStateTime)
    Q_PROPERTY(QString batteryIcon MEMBER batteryIcon)
    Q_PROPERTY(QString batteryText MEMBER batteryText)
    Q_PROPERTY(int unloadOrderCount MEMBER unloadOrderCount)
    Q_PROPERTY(int loadedOrderCount MEMBER loadedOrderCount)
    Q_PROPERTY(int maxOrderCount MEMBER maxOrderCount)

public:
    QVariant id;
    QString name;
    QString shortName;
    int workingState = -1;
    double workingStateTime = 0;
    QString batteryIcon;
    QString batteryText;
    int unloadOrderCount = 0;
    int loadedOrderCount = 0;
    int maxOrderCount = 0;

    [[nodiscard]] static VehicleRow of(const VehicleModel &vehicle);

    friend bool operator==(const VehicleRow &, const VehicleRow &) = default;
};
