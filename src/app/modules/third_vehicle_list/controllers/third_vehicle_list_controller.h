#pragma once

#include "app/data/models/vehicle_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/status_list/status_list_model.h"
#include "app/widgets/load_state.h"

class UserService;

// The vehicle manager's home page: the vehicles they operate, in the
// server's order. Each row is a shared record handed to the vehicle page.
class ThirdVehicleListController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    // The list never leaves success: a failed load keeps what is shown.
    Q_PROPERTY(LoadState::State loadState READ loadState CONSTANT)
    Q_PROPERTY(StatusListModel *vehicles READ vehicles CONSTANT)
    // The top bar's lines: the shop's name, then "共N辆" while there are vehicles.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)

public:
    static constexpr auto vehiclesPath = "/veh_manager/get_vehicles";

    explicit ThirdVehicleListController(QObject *parent = nullptr);

    [[nodiscard]] LoadState::State loadState() const { return LoadState::Success; }
    [[nodiscard]] StatusListModel *vehicles() const { return m_vehicles; }
    [[nodiscard]] QString title() const;

    Q_INVOKABLE void getData();
    // Opens the vehicle page of `row` and reloads whenever it closes.
    Q_INVOKABLE void openDetail(int row);
    Q_INVOKABLE void openSettings();

Q_SIGNALS:
    void titleChanged();

protected:
    void onInit(const QVariantMap &arguments) override;
    // After the page's first frame: the first load.
    void onReady() override { getData(); }

private:
    StatusListModel *m_vehicles;
    // Read once, when the page is built.
    QString m_shopName;

    STATION_SERVICE(UserService, userService, setUserService)
};
