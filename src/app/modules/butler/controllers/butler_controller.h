#pragma once

#include "app/data/models/rider_model.h"
#include "app/modules/status_list/status_list_controller.h"

class ButlerController : public RecordListController<RiderModel>
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit ButlerController(QObject *parent = nullptr);

    Q_INVOKABLE void goButlerDetail(int row) { openDetail(row); }

protected:
    [[nodiscard]] Member member() const override;
};
