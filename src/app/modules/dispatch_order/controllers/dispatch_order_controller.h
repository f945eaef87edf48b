#pragma once

#include "app/data/models/rider_model.h"
#include "app/data/models/task_model.h"
#include "app/data/models/vehicle_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/status_list/status_list_model.h"

#include <QList>
#include <QVariant>

class ConfirmedPost;
class Env;

// "订单指派": hands one order (the argument "model") to a rider or a vehicle
// of the station, to the outside network or back to the counter, and closes
// with true once the server took it. Status 0 is a first assignment, any
// other status (or none) a reassignment.
class DispatchOrderController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // The vehicle tab is offered when the vehicle features are on as the page opens.
    Q_PROPERTY(Env *env READ env WRITE setEnv NOTIFY servicesChanged)
    Q_PROPERTY(int tabCount READ tabCount NOTIFY tabCountChanged)
    // The shown tab: 0 riders, 1 vehicles; also the assignment's "type".
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool ableExternal READ ableExternal NOTIFY ableExternalChanged)
    Q_PROPERTY(StatusListModel *riders READ riders CONSTANT)
    Q_PROPERTY(StatusListModel *vehicles READ vehicles CONSTANT)
    // The chosen ids; undefined while nobody with an id is chosen.
    Q_PROPERTY(QVariant selectedRiderId READ selectedRiderId NOTIFY selectionChanged)
    Q_PROPERTY(QVariant selectedVehicleId READ selectedVehicleId NOTIFY selectionChanged)
    Q_PROPERTY(QString dispatchText READ dispatchText NOTIFY dispatchButtonChanged)
    // The shown tab has a choice: the dispatch button is filled.
    Q_PROPERTY(bool canDispatch READ canDispatch NOTIFY dispatchButtonChanged)
    // "回到台面" is offered for a reassignment only.
    Q_PROPERTY(bool showsBackToCounter READ showsBackToCounter NOTIFY modelChanged)

public:
    static constexpr auto capacityPath = "/order/available_dispatch_capacity";
    static constexpr auto assignmentPath = "/order/assignment";
    static constexpr auto reassignmentPath = "/order/reassignment";
    static constexpr auto externalPath = "/order/dispatch";
    static constexpr auto counterPath = "/order/re_schedule";

    // Work states in the order candidates are offered; the others (resting
    // among them) are not offered.
    static constexpr int dispatchStateOrder[] = {3, 6, 2, 4, 5, 1};

    explicit DispatchOrderController(QObject *parent = nullptr);

    // Groups candidates by work state in dispatchStateOrder, keeping the
    // server's order within a state.
    template<class R> [[nodiscard]] static QList<R> sortState(const QList<R> &candidates)
    {
        QList<R> sorted;
        for (const int state : dispatchStateOrder) {
            for (const R &candidate : candidates) {
                if (candidate.workingState && *candidate.workingState == state)
                    sorted.append(candidate);
            }
        }
        return sorted;
    }

    [[nodiscard]] int tabCount() const { return m_tabCount; }
    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] bool ableExternal() const { return m_ableExternal; }
    [[nodiscard]] StatusListModel *riders() const { return m_riders; }
    [[nodiscard]] StatusListModel *vehicles() const { return m_vehicles; }
    [[nodiscard]] const TaskModel &model() const { return m_model; }
    [[nodiscard]] const RiderModel &selectedRider() const { return m_selectedRider; }
    [[nodiscard]] const VehicleModel &selectedVehicle() const { return m_selectedVehicle; }
    [[nodiscard]] QVariant selectedRiderId() const;
    [[nodiscard]] QVariant selectedVehicleId() const;
    [[nodiscard]] QString dispatchText() const;
    [[nodiscard]] bool canDispatch() const;
    [[nodiscard]] bool showsBackToCounter() const;
    [[nodiscard]] bool isBusy() const;

    Q_INVOKABLE void fetchInfo();
    // The shown tab page changed (a tab tap or a swipe): reloads both lists.
    Q_INVOKABLE void onPageChanged(int index);
    Q_INVOKABLE void selectRider(int row);
    Q_INVOKABLE void selectVehicle(int row);
    Q_INVOKABLE void onDispatchClick();
    // "蜂鸟": the outside delivery network.
    Q_INVOKABLE void dispatchOthers();
    // "回到台面": back to the station's automatic dispatch.
    Q_INVOKABLE void backAutoDispatch();

Q_SIGNALS:
    void tabCountChanged();
    void currentIndexChanged();
    void ableExternalChanged();
    void selectionChanged();
    void dispatchButtonChanged();
    void modelChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    [[nodiscard]] QVariant orderId() const;
    // The name of the shown tab's choice.
    [[nodiscard]] QString chosenName() const;

    int m_tabCount = 1;
    int m_currentIndex = 0;
    bool m_ableExternal = false;
    TaskModel m_model;
    RiderModel m_selectedRider;
    VehicleModel m_selectedVehicle;
    StatusListModel *m_riders;
    StatusListModel *m_vehicles;
    ConfirmedPost *m_post;

    STATION_SERVICE(Env, env, setEnv)
};
