#pragma once

#include "app/data/models/rider_model.h"
#include "app/data/models/travel_plan_result.h"
#include "app/data/models/vehicle_detail_model.h"
#include "app/data/models/vehicle_model.h"
#include "app/modules/shared/map_mask_delay.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/page_map.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_types.h"

#include <QPointer>
#include <QVariant>

#include <optional>

// A cabinet of the vehicle sheet: its position on the vehicle (0 for the
// first, "货箱1"), its lock, its orders loaded and its capacity (1 when the
// server names none).
struct VehicleCabinetRow
{
    Q_GADGET
    QML_VALUE_TYPE(vehicleCabinetRow)
    Q_PROPERTY(int cabinetIndex MEMBER cabinetIndex)
    Q_PROPERTY(bool locked MEMBER locked)
    Q_PROPERTY(int loaded MEMBER loaded)
    Q_PROPERTY(int capacity MEMBER capacity)

public:
    int cabinetIndex = 0;
    bool locked = false;
    int loaded = 0;
    int capacity = 1;

    [[nodiscard]] static VehicleCabinetRow of(const Cabinet &cabinet);

    friend bool operator==(const VehicleCabinetRow &, const VehicleCabinetRow &) = default;
};

// One of the station's vehicles on a map: its butlers, the stations of its
// plan with their orders, the route, and a sheet with its cabinets. Every load
// replaces the markers whole; an answer to an older load is dropped.
class VehicleDetailController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showMask READ showMask NOTIFY showMaskChanged)
    // The work-state chip's state (-1 for none) and its start in epoch seconds (0 for none).
    Q_PROPERTY(int workingState READ workingState NOTIFY vehicleChanged)
    Q_PROPERTY(double workingStateTime READ workingStateTime NOTIFY vehicleChanged)
    Q_PROPERTY(QString dispatchStateName READ dispatchStateName NOTIFY vehicleChanged)
    Q_PROPERTY(QList<VehicleCabinetRow> cabinets READ cabinetRows NOTIFY vehicleChanged)
    // "上线" while resting, "下线" otherwise.
    Q_PROPERTY(QString switchText READ switchText NOTIFY vehicleChanged)
    Q_PROPERTY(QString shortName READ shortName NOTIFY vehicleChanged)
    // The detail's battery, or the vehicle's when the detail has none.
    Q_PROPERTY(QVariant battery READ battery NOTIFY vehicleChanged)
    Q_PROPERTY(qint64 waitingEndTime READ waitingEndTime NOTIFY vehicleChanged)
    Q_PROPERTY(qint64 departTime READ departTime NOTIFY timesChanged)
    Q_PROPERTY(qint64 returningTime READ returningTime NOTIFY timesChanged)
    Q_PROPERTY(int currentStationIndex READ currentStationIndex NOTIFY planChanged)
    Q_PROPERTY(PageMap *map READ map CONSTANT)

public:
    static constexpr auto detailPath = "/vehicle/detail";
    static constexpr auto planPath = "/shop/vehicle/travel_plan";
    static constexpr auto butlersPath = "/shop/vehicle/butlers";
    static constexpr auto timesPath = "/vehicle/vehicle_excepted_times";
    static constexpr auto switchPath = "/vehicle/status_switch";
    static constexpr auto finishDispatchPath = "/shop/vehicle/finish_dispatch";
    static constexpr auto cabinetPath = "/cabinet/open";
    static constexpr auto capacityPath = "/shop/vehicle/cabinet/update_config";
    static constexpr int maskDelayMs = 500;
    static constexpr int followUpMs = 2;
    static constexpr int minCapacity = 1;
    static constexpr int maxCapacity = 20;
    static constexpr double cameraZoom = 15;
    static constexpr double minZoom = 13;
    static constexpr double maxZoom = 25;
    static constexpr auto vehicleMarkerId = "vehicle";
    static constexpr auto butlerMarkerPrefix = "butler:";
    static constexpr auto aheadLineId = "ahead";

    explicit VehicleDetailController(QObject *parent = nullptr);

    [[nodiscard]] bool showMask() const { return m_mask.showMask(); }
    [[nodiscard]] const VehicleModel &vehicle() const { return m_vehicle; }
    [[nodiscard]] const VehicleDetailModel &detail() const { return m_detail; }
    [[nodiscard]] const QList<Cabinet> &cabinetList() const { return m_cabinets; }
    [[nodiscard]] const QList<RiderModel> &butlers() const { return m_butlers; }
    [[nodiscard]] const std::optional<TravelPlanResult> &travelPlan() const { return m_travelPlan; }
    // The plan's stations without its first one.
    [[nodiscard]] const QList<Stations> &shownStations() const { return m_stations; }
    [[nodiscard]] int workingState() const
    {
        return m_vehicle.workingState ? int(*m_vehicle.workingState) : -1;
    }
    [[nodiscard]] double workingStateTime() const { return double(m_vehicle.workingStateTime.value_or(0)); }
    [[nodiscard]] QString dispatchStateName() const { return m_detail.dispatchStateName.value_or(QString()); }
    [[nodiscard]] QList<VehicleCabinetRow> cabinetRows() const;
    [[nodiscard]] QString switchText() const;
    [[nodiscard]] QString shortName() const;
    [[nodiscard]] QVariant battery() const;
    [[nodiscard]] qint64 waitingEndTime() const { return m_detail.waitingEndTime.value_or(0); }
    [[nodiscard]] qint64 departTime() const { return m_departTime; }
    [[nodiscard]] qint64 returningTime() const { return m_returningTime; }
    [[nodiscard]] int currentStationIndex() const { return m_currentStationIndex; }
    [[nodiscard]] PageMap *map() const { return m_map; }

    Q_INVOKABLE void onMapCreated(MapController *controller);
    Q_INVOKABLE void fetchExceptedTime();
    Q_INVOKABLE void fetchDetail();
    Q_INVOKABLE void fetchTravelPlan();
    // The sheet's refresh button.
    Q_INVOKABLE void refresh();
    // A departure or return countdown reached zero.
    Q_INVOKABLE void onCountdownFinished();
    Q_INVOKABLE void toggleVehicleWorkingState();
    Q_INVOKABLE void finishDispatch();
    Q_INVOKABLE void openCabinet(int cabinetIndex);
    // By position in `cabinets`.
    Q_INVOKABLE void addMaxTakeCount(int row);
    Q_INVOKABLE void reduceMaxTakeCount(int row);
    Q_INVOKABLE void onMarkerTapped(const QString &markerId);

    // The dispatch-wait strip's text after its fixed prefix, for r seconds left.
    Q_INVOKABLE static QString waitingText(qint64 remaining);

Q_SIGNALS:
    void showMaskChanged();
    void vehicleChanged();
    void timesChanged();
    void planChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    [[nodiscard]] QVariant vehicleId() const;
    void applyPlan(const TravelPlanResult &plan);
    void updateCamera();
    void addPolylines();
    void addMarkers();
    void changeCapacity(int row, int delta);
    // The overlay, the request, and after success a reload 2 ms later; the
    // overlay stays up until the reload has ended.
    void postWithReload(const QString &path, const QVariantMap &fields);
    void dismissLoading() const;

    QPointer<MapController> m_mapController;
    MapMaskDelay m_mask{maskDelayMs};
    VehicleModel m_vehicle;
    VehicleDetailModel m_detail;
    QList<Cabinet> m_cabinets;
    QList<RiderModel> m_butlers;
    std::optional<TravelPlanResult> m_travelPlan;
    QList<Stations> m_stations;
    int m_currentStationIndex = -1;
    qint64 m_departTime = 0;
    qint64 m_returningTime = 0;
    PageMap *m_map = new PageMap(minZoom, maxZoom, this);
    // The detail and plan loads: an answer to an older one is dropped.
    enum Load { Detail, Plan };
    AnswerTickets m_tickets;
    BusyGuard m_capacityBusy;
};
