#pragma once

#include "app/data/models/rider_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/role_switch.h"
#include "app/widgets/worker_card.h"

#include <QPointF>
#include <QSizeF>
#include <QVariantMap>

class UrlUtil;

// One loader with a phone call and the switch to another role; closes with
// true after a switch, so that the list reloads.
class LoaderDetailController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UrlUtil *urlUtil READ urlUtil WRITE setUrlUtil NOTIFY servicesChanged)
    Q_PROPERTY(WorkerCard loader READ loaderCard NOTIFY loaderChanged)

public:
    explicit LoaderDetailController(QObject *parent = nullptr);

    [[nodiscard]] const RiderModel &loader() const { return m_loader; }
    [[nodiscard]] WorkerCard loaderCard() const { return WorkerCard::of(m_loader); }
    [[nodiscard]] const RoleSwitch &roleSwitch() const { return m_roleSwitch; }

    // Asks to confirm, then calls the loader.
    Q_INVOKABLE void callLoader();
    // The role sheet (where the button sits does not matter to it).
    Q_INVOKABLE void showRoleDrop(QPointF offset = {}, QSizeF size = {});
    // Asks to confirm turning the loader into `userType` (1 rider, 2 loader, 3 butler), then sends it.
    Q_INVOKABLE void switchRole(int userType);

Q_SIGNALS:
    void loaderChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    RiderModel m_loader;
    RoleSwitch m_roleSwitch{this};

    STATION_SERVICE(UrlUtil, urlUtil, setUrlUtil)
};
