#pragma once

#include "app/data/models/transfer_object.h"
#include "app/data/models/vehicle_state_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/status_list/status_list_model.h"

#include <optional>

class ConfirmedPost;

// A row of either list: who or which vehicle, its work state (-1 for none)
// and its id, which the view compares with the tab's choice (both undefined
// while unknown, as idVariant gives them).
struct TransferCandidate
{
    Q_GADGET
    QML_VALUE_TYPE(transferCandidate)
    Q_PROPERTY(QVariant id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(int workingState MEMBER workingState)

public:
    QVariant id;
    QString name;
    int workingState = -1;

    [[nodiscard]] static TransferCandidate of(const TransferObject &entry);

    friend bool operator==(const TransferCandidate &, const TransferCandidate &) = default;
};

// "修改转移任务": gives a pending transfer task (the argument "transferTask")
// another operator (tab 0) or another target vehicle (tab 1) and closes with
// true once the server took it. Each tab keeps its own choice; only the shown
// tab's is sent.
class TransferTaskModifyController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(StatusListModel *butlerList READ butlerList CONSTANT)
    Q_PROPERTY(StatusListModel *vehicleList READ vehicleList CONSTANT)
    // The chosen ids; undefined while none is chosen.
    Q_PROPERTY(QVariant selectedOperatorId READ selectedOperatorId NOTIFY selectionChanged)
    Q_PROPERTY(QVariant selectedVehicleId READ selectedVehicleId NOTIFY selectionChanged)

public:
    static constexpr auto operatorsPath = "/shop/transfer_task/assign_available_operators";
    static constexpr auto manualPath = "/shop/transfer_task/manual";

    explicit TransferTaskModifyController(QObject *parent = nullptr);

    [[nodiscard]] int currentIndex() const { return m_currentIndex; }
    [[nodiscard]] StatusListModel *butlerList() const { return m_butlers; }
    [[nodiscard]] StatusListModel *vehicleList() const { return m_vehicles; }
    [[nodiscard]] const std::optional<TransferTask> &transferTask() const { return m_transferTask; }
    [[nodiscard]] QVariant selectedOperatorId() const;
    [[nodiscard]] QVariant selectedVehicleId() const;

    Q_INVOKABLE void fetchAvailableOperators();
    Q_INVOKABLE void fetchAvailableVehicles();
    // The shown tab changed: its list loads again.
    Q_INVOKABLE void onPageChanged(int index);
    Q_INVOKABLE void selectOperator(int row);
    Q_INVOKABLE void selectVehicle(int row);
    // "确认": nothing without a task or while the shown tab has no choice.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void currentIndexChanged();
    void selectionChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    void load(const char *path, const QString &listKey, StatusListModel *list);

    int m_currentIndex = 0;
    std::optional<TransferTask> m_transferTask;
    TransferObject m_selectedOperator;
    TransferObject m_selectedVehicle;
    StatusListModel *m_butlers;
    StatusListModel *m_vehicles;
    ConfirmedPost *m_post;
};
