/*
 * Loads the manager's vehicles into a StatusListModel whose rows are shared VehicleModel pointers
 * drawn as VehicleSummary values, and opens the detail page with the same pointer so changes made
 * there can show in the list. The title joins the shop name read in onInit with the row count and
 * is re-emitted on each count change.
 */
#include "third_vehicle_list_controller.h"

#include "app/modules/third_vehicle_list/controllers/vehicle_summary.h"
#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

ThirdVehicleListController::ThirdVehicleListController(QObject *parent)
    : PageController(parent),
      m_vehicles(new StatusListModel(
          [](const QVariant &handle) {
              // A handle without a vehicle record draws as an empty summary.
              const auto record = sharedRecord<VehicleModel>(handle);
              return QVariant::fromValue(record ? VehicleSummary::of(*record) : VehicleSummary());
          },
          this))
{
    // The title includes the row count, so it must change with it.
    connect(m_vehicles, &StatusListModel::countChanged, this, &ThirdVehicleListController::titleChanged);
}

void ThirdVehicleListController::onInit(const QVariantMap &)
{
    const auto user = userService() ? userService()->currentUser() : std::nullopt;
    m_shopName = user && user->shopName ? *user->shopName : QString();
    Q_EMIT titleChanged();
}

QString ThirdVehicleListController::title() const
{
    // For shop "A" with 3 vehicles the title is "A", a newline, then "共3辆".
    if (m_vehicles->rowCount() == 0)
        return m_shopName;
    return m_shopName + u'\n' + u"共"_s + QString::number(m_vehicles->rowCount()) + u"辆"_s;
}

void ThirdVehicleListController::getData()
{
    HttpUtil(api()).get(
        QString::fromLatin1(vehiclesPath), {}, this,
        [this](const HttpUtil::Answer &answer) {
            // A failed load keeps the rows already shown.
            if (!HttpUtil::succeeded(answer))
                return;
            QList<QVariant> rows;
            for (VehicleModel &vehicle : Records::listFrom<VehicleModel>(answer->json(u"vehicles"_s)))
                rows.append(QVariant::fromValue(std::make_shared<VehicleModel>(std::move(vehicle))));
            m_vehicles->replace(std::move(rows));
        },
        true);
}

void ThirdVehicleListController::openDetail(int row)
{
    const QVariant handle = m_vehicles->handle(row);
    if (!handle.isValid() || !navigator())
        return;
    // Drops any registered detail controller first, so the page opened next does not get the one
    // of an earlier vehicle.
    if (container())
        container()->remove(u"ThirdVehicleInfoController"_s);
    // Reloads the whole list when the detail page closes, guarded in case this controller is gone.
    navigator()->to(Page::ThirdVehicleInfo, {{u"vehicle"_s, handle}},
                    [self = QPointer(this)](const QVariant &) {
                        if (self)
                            self->getData();
                    });
}

void ThirdVehicleListController::openSettings()
{
    if (navigator())
        navigator()->to(Page::SettingPage);
}
