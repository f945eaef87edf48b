#pragma once

#include "app/data/models/rider_model.h"
#include "app/data/models/task_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/status_list/status_list_model.h"

class ConfirmedPost;

// "改派骑手": gives one order (the argument "model") to one of the station's
// online riders, listed in the server's order, and closes with true once the
// server took it.
class DispatcherSelectController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(StatusListModel *riders READ riders CONSTANT)
    // The chosen rider's id; undefined while nobody with an id is chosen.
    Q_PROPERTY(QVariant selectedRiderId READ selectedRiderId NOTIFY selectionChanged)

public:
    explicit DispatcherSelectController(QObject *parent = nullptr);

    [[nodiscard]] StatusListModel *riders() const { return m_riders; }
    [[nodiscard]] const TaskModel &model() const { return m_model; }
    [[nodiscard]] const RiderModel &selectedRider() const { return m_selectedRider; }
    [[nodiscard]] QVariant selectedRiderId() const;

    // The station's online riders.
    Q_INVOKABLE void fetchData();
    Q_INVOKABLE void selectRider(int row);
    // "确认更改": the reason, the confirmation, then the assignment.
    Q_INVOKABLE void rebindButler();

Q_SIGNALS:
    void selectionChanged();

protected:
    void onInit(const QVariantMap &arguments) override;
    // After the page's first frame: the riders.
    void onReady() override { fetchData(); }

private:
    TaskModel m_model;
    RiderModel m_selectedRider;
    StatusListModel *m_riders;
    ConfirmedPost *m_post;
};
