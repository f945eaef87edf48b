/*
 * The rider list page: a StatusListController set up by member(). Each answer entry becomes a
 * RiderModel row, and each row is shown through workerView.
 */
#pragma once

#include "app/data/models/rider_model.h"
#include "app/modules/status_list/status_list_controller.h"

class RiderController : public StatusListController
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr auto path = "/shop/riders";

    explicit RiderController(QObject *parent = nullptr);

    Q_INVOKABLE void fetchRiders(bool isPullRefresh = true) { fetchData(isPullRefresh); }

protected:
    [[nodiscard]] Member member() const override;
    [[nodiscard]] QList<QVariant> rows(const QJsonArray &entries) const override
    {
        return recordRows<RiderModel>(entries, true);
    }
    [[nodiscard]] QVariant view(const QVariant &handle) const override
    {
        return workerView<RiderModel>(handle);
    }
};
