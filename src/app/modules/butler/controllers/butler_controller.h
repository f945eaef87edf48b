/*
 * Turns StatusListController into the butler list. It gives the base the list endpoint, and builds
 * RiderModel rows from the answer's entries and worker views from row handles, using the base's
 * record templates.
 */
#pragma once

#include "app/data/models/rider_model.h"
#include "app/modules/status_list/status_list_controller.h"

class ButlerController : public StatusListController
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr auto path = "/shop/butlers";

    explicit ButlerController(QObject *parent = nullptr);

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
