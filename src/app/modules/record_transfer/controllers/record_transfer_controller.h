#pragma once

#include "app/data/models/vehicle_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/status_list/status_list_model.h"

class ConfirmedPost;

// "转移车辆": records that every order of a vehicle (the argument
// "currentVehicleId", -1 without it) has moved to another vehicle, chosen
// from the station's vehicles without the current one; closes with true
// once the server recorded it.
class RecordTransferController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StatusListModel *vehicles READ vehicles CONSTANT)
    // The chosen vehicle's id; undefined while none is chosen.
    Q_PROPERTY(QVariant selectedVehicleId READ selectedVehicleId NOTIFY selectionChanged)

public:
    static constexpr auto vehiclesPath = "/shop/transfer_task/assign_available_vehicles";
    static constexpr auto transferPath = "/task/transfer_vehicle";

    explicit RecordTransferController(QObject *parent = nullptr);

    [[nodiscard]] StatusListModel *vehicles() const { return m_vehicles; }
    [[nodiscard]] qint64 currentVehicleId() const { return m_currentVehicleId; }
    [[nodiscard]] QVariant selectedVehicleId() const;

    Q_INVOKABLE void fetchData();
    Q_INVOKABLE void selectVehicle(int row);
    // "确认更改": nothing while no vehicle is chosen.
    Q_INVOKABLE void confirmTransfer();

Q_SIGNALS:
    void selectionChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    qint64 m_currentVehicleId = -1;
    VehicleModel m_selectedVehicle;
    StatusListModel *m_vehicles;
    ConfirmedPost *m_post;
};
