/*
 * Declares the loader list page. StatusListController runs the list, while the overrides supply
 * the endpoint and list key, the parsing into RiderModel rows and the worker card view.
 */
#pragma once

#include "app/data/models/rider_model.h"
#include "app/modules/status_list/status_list_controller.h"

class UrlUtil;

class LoaderController : public StatusListController
{
    Q_OBJECT
    QML_ELEMENT
    // Calls the loaders.
    Q_PROPERTY(UrlUtil *urlUtil READ urlUtil WRITE setUrlUtil NOTIFY servicesChanged)

public:
    static constexpr auto path = "/shop/loaders";

    explicit LoaderController(QObject *parent = nullptr);
    // Asks to confirm, then calls the loader of `row`.
    Q_INVOKABLE void callLoader(int row);

protected:
    [[nodiscard]] Member member() const override;
    // Loaders parse as RiderModel, so riders and loaders share one record type.
    [[nodiscard]] QList<QVariant> rows(const QJsonArray &entries) const override
    {
        return recordRows<RiderModel>(entries, false);
    }
    [[nodiscard]] QVariant view(const QVariant &handle) const override
    {
        return workerView<RiderModel>(handle);
    }

    STATION_SERVICE(UrlUtil, urlUtil, setUrlUtil)
};
