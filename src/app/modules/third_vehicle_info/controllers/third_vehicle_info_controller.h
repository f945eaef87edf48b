#pragma once

#include "app/data/models/current_plan.h"
#include "app/data/models/travel_station.h"
#include "app/data/models/vehicle_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/page_map.h"
#include "app/modules/shared/travel_stop_row.h"
#include "app/modules/third_vehicle_list/controllers/vehicle_summary.h"
#include "app/utils/http_answer.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_types.h"

#include <QPointer>
#include <QTimer>

#include <optional>

class UserService;

// One vehicle of the vehicle manager: its map, plan, power, cabinet door and
// the way to remote driving. It reloads every 5 s, and every 2 s while the
// power switches, until the page closes.
class ThirdVehicleInfoController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    Q_PROPERTY(VehicleSummary vehicle READ summary NOTIFY vehicleChanged)
    Q_PROPERTY(QString title READ title NOTIFY vehicleChanged)
    // The plan's stops, in order.
    Q_PROPERTY(QList<TravelStopRow> stations READ stations NOTIFY planChanged)
    Q_PROPERTY(bool planStart READ planStart NOTIFY planChanged)
    // "HH:mm" of the expected arrival; empty for none (no bar).
    Q_PROPERTY(QString arriveTime READ arriveTime NOTIFY planChanged)
    Q_PROPERTY(QString targetName READ targetName NOTIFY planChanged)
    Q_PROPERTY(bool stationsExpanded READ stationsExpanded NOTIFY stationsExpandedChanged)
    Q_PROPERTY(PageMap *map READ map CONSTANT)
    // Position of VehicleStatus; -1 for none.
    Q_PROPERTY(int openStatus READ openStatus NOTIFY vehicleChanged)

public:
    static constexpr auto infoPath = "/veh_manager/get_vehicle_info";
    static constexpr auto openPath = "/veh_manager/vehicle_open";
    static constexpr auto closePath = "/veh_manager/vehicle_close";
    static constexpr auto cabinetPath = "/veh_manager/open_cabinet";
    static constexpr auto cancelPlanPath = "/veh_manager/cancel_travel_plan";
    static constexpr auto operableCheckPath = "/veh_manager/check_operate_able";

    explicit ThirdVehicleInfoController(QObject *parent = nullptr);

    static constexpr int refreshIntervalMs = 5000;
    static constexpr int switchingReloadMs = 2000;
    static constexpr int followUpMs = 2;
    static constexpr double minZoom = 12;
    static constexpr double maxZoom = 25;

    [[nodiscard]] const VehicleModel &vehicle() const { return m_vehicle; }
    [[nodiscard]] VehicleSummary summary() const { return VehicleSummary::of(m_vehicle); }
    [[nodiscard]] QString title() const;
    [[nodiscard]] const CurrentPlan &currentPlan() const { return m_currentPlan; }
    [[nodiscard]] QList<TravelStopRow> stations() const;
    [[nodiscard]] bool planStart() const { return m_currentPlan.planStart.value_or(false); }
    [[nodiscard]] QString arriveTime() const;
    [[nodiscard]] QString targetName() const;
    [[nodiscard]] bool stationsExpanded() const { return m_stationsExpanded; }
    [[nodiscard]] PageMap *map() const { return m_map; }
    [[nodiscard]] int openStatus() const { return m_vehicle.openStatus ? int(*m_vehicle.openStatus) : -1; }
    [[nodiscard]] const TravelStation &quickTravelStation() const { return m_quickTravelStation; }
    [[nodiscard]] const TravelStation &shopStation() const { return m_shopStation; }
    [[nodiscard]] const QList<TravelStation> &allStations() const { return m_allStations; }
    [[nodiscard]] std::optional<MapLocation> myLocation() const { return m_myLocation; }
    // The power-waiting sheet this page has open; 0 for none.
    [[nodiscard]] int waitingSheetId() const { return m_waitingSheetId; }
    [[nodiscard]] bool isRefreshing() const { return m_refreshTimer.isActive(); }
    [[nodiscard]] bool isReloadPending() const { return m_switchReload.isActive(); }

    // Timer intervals, shortened by tests.
    void setIntervals(int refreshMs, int switchingMs);

    Q_INVOKABLE void onMapCreated(MapController *controller);
    Q_INVOKABLE void onLocationChanged(const MapLocation &location);
    // The map's layer has no current position any more (an error, a denied permission).
    Q_INVOKABLE void onLocationLost();
    Q_INVOKABLE void getData(bool useLoading = true);
    Q_INVOKABLE void toggleStations();
    Q_INVOKABLE void changeVehiclePowerStatus();
    Q_INVOKABLE void cabinetOpen();
    Q_INVOKABLE void startPlan();
    Q_INVOKABLE void goMultiStationTaskEdit();
    Q_INVOKABLE void goControl();
    Q_INVOKABLE void goPassword();

Q_SIGNALS:
    void vehicleChanged();
    void planChanged();
    void stationsExpandedChanged();

protected:
    void onInit(const QVariantMap &arguments) override;
    void onPageLeft() override;

private:
    void apply(const HttpAnswer &answer, bool useLoading);
    void rebuildMapItems();
    void closeWaitingSheet();
    // Posts the vehicle's id to `path` under the loading overlay and reloads
    // shortly after success; a power switch first opens its waiting sheet.
    void postWithReload(const QString &path, std::optional<VehicleStatus> switchingFrom = std::nullopt);
    void dismissLoading() const;

    VehicleModel m_vehicle;
    std::optional<MapLocation> m_myLocation;
    QPointer<MapController> m_mapController;
    QTimer m_refreshTimer;
    // The one re-load pending while the power switches.
    QTimer m_switchReload;
    bool m_stationsExpanded = true;
    PageMap *m_map = new PageMap(minZoom, maxZoom, this);
    TravelStation m_quickTravelStation;
    TravelStation m_shopStation;
    QList<TravelStation> m_allStations;
    CurrentPlan m_currentPlan;
    int m_waitingSheetId = 0;
    // Periodic loads in flight: a tick waits while one is.
    int m_quietLoads = 0;
    BusyGuard m_cancelling;
    BusyGuard m_checking;
    bool m_closed = false;

    STATION_SERVICE(UserService, userService, setUserService)
};
