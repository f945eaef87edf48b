#pragma once

#include "app/data/models/rider_model.h"
#include "app/data/models/task_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/status_list/status_list_model.h"

#include <QVariant>

// Gives an order to another butler: the butlers the station can assign, one
// ticked, "确认更改". Closes with true after the assignment.
class SelectButlerController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StatusListModel *butlers READ butlers CONSTANT)
    // The id of the butler last tapped; undefined while none is.
    Q_PROPERTY(QVariant selectedId READ selectedId NOTIFY selectedButlerChanged)
    Q_PROPERTY(bool canConfirm READ canConfirm NOTIFY selectedButlerChanged)

public:
    static constexpr auto listPath = "/shop/order/assign_available_butlers";
    static constexpr auto assignPath = "/shop/order/assign_butler";

    explicit SelectButlerController(QObject *parent = nullptr);

    [[nodiscard]] StatusListModel *butlers() { return &m_butlers; }
    [[nodiscard]] const RiderModel &selectedButler() const { return m_selectedButler; }
    [[nodiscard]] QVariant selectedId() const;
    [[nodiscard]] bool canConfirm() const { return m_selectedButler.id.has_value(); }
    [[nodiscard]] const TaskModel &model() const { return m_model; }
    [[nodiscard]] bool isAssigning() const { return m_assigning.isBusy(); }

    Q_INVOKABLE void fetchData();
    // A tap on a row chooses its butler; a second tap keeps it chosen.
    Q_INVOKABLE void selectButler(int row);
    // "确认更改": nothing without a chosen butler, nothing while an assignment runs.
    Q_INVOKABLE void rebindButler();

Q_SIGNALS:
    void selectedButlerChanged();

protected:
    void onInit(const QVariantMap &arguments) override;
    // After the page's first frame: the butlers.
    void onReady() override { fetchData(); }

private:
    StatusListModel m_butlers;
    RiderModel m_selectedButler;
    TaskModel m_model;
    BusyGuard m_assigning;
    bool m_assigned = false;
};
