#pragma once

#include "app/data/models/vehicle_model.h"
#include "app/modules/status_list/status_list_controller.h"
#include "app/modules/vehicle/controllers/vehicle_row.h"

class VehicleController : public StatusListController
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr auto path = "/shop/vehicles";

    explicit VehicleController(QObject *parent = nullptr);

    // The part of the name after its last "-" (the whole name without one).
    Q_INVOKABLE static QString shortName(const QVariant &name);
    // The battery picture by floor(battery / 30): 0 low, 1 middle, anything else full.
    Q_INVOKABLE static QString getBatteryVAssetImage(const QVariant &battery);
    // The battery as "85.0%" / "29.9%"; absent reads as 0.
    Q_INVOKABLE static QString batteryText(const QVariant &battery);

protected:
    [[nodiscard]] Member member() const override;
    [[nodiscard]] QList<QVariant> rows(const QJsonArray &entries) const override
    {
        return recordRows<VehicleModel>(entries, true);
    }
    [[nodiscard]] QVariant view(const QVariant &handle) const override
    {
        const SharedRecord<VehicleModel> record = sharedRecord<VehicleModel>(handle);
        return QVariant::fromValue(record ? VehicleRow::of(*record) : VehicleRow());
    }
};
