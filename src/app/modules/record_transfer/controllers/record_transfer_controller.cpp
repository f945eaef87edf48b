/*
 * Runs the vehicle-transfer page. onInit reads the current vehicle's id and loads the station's
 * vehicles. selectVehicle stores the chosen row's vehicle, and confirmTransfer posts the from and
 * to ids after a confirmation dialog. The list model's rows hold VehicleModel values, which its
 * view function turns into worker cards.
 */
#include "record_transfer_controller.h"

#include "app/modules/shared/confirmed_post.h"
#include "app/data/models/record_argument.h"
#include "app/utils/http_util.h"
#include "app/widgets/worker_card.h"

using namespace Qt::StringLiterals;

RecordTransferController::RecordTransferController(QObject *parent)
    : PageController(parent),
      m_vehicles(new StatusListModel(
          [](const QVariant &handle) {
              return QVariant::fromValue(WorkerCard::of(handle.value<VehicleModel>()));
          },
          this)),
      m_post(new ConfirmedPost(this))
{}

void RecordTransferController::onInit(const QVariantMap &arguments)
{
    const std::optional<qint64> id =
        Records::readInteger(QJsonValue::fromVariant(arguments.value(u"currentVehicleId"_s)));
    // A missing or unreadable id becomes -1.
    m_currentVehicleId = id.value_or(-1);
    fetchData();
}

QVariant RecordTransferController::selectedVehicleId() const
{
    return idVariant(m_selectedVehicle.id);
}

void RecordTransferController::fetchData()
{
    HttpUtil(api()).get(
        QString::fromLatin1(vehiclesPath), {}, this,
        [this](const HttpUtil::Answer &answer) {
            if (!HttpUtil::succeeded(answer))
                return;
            QList<QVariant> rows;
            for (const VehicleModel &vehicle : Records::listFrom<VehicleModel>(answer->json(u"vehicles"_s))) {
                // The current vehicle is left out. Vehicles without an id are kept.
                if (vehicle.id != m_currentVehicleId)
                    rows.append(QVariant::fromValue(vehicle));
            }
            m_vehicles->replace(std::move(rows));
        },
        true);
}

void RecordTransferController::selectVehicle(int row)
{
    const QVariant handle = m_vehicles->handle(row);
    // A row with no handle leaves the selection unchanged.
    if (!handle.isValid())
        return;
    m_selectedVehicle = handle.value<VehicleModel>();
    Q_EMIT selectionChanged();
}

void RecordTransferController::confirmTransfer()
{
    if (!m_selectedVehicle.id)
        return;
    DialogUtil::Options dialog;
    dialog.content = u"确认已经完成此次转移?"_s;
    // The request is passed as a function, so the ids are read when ConfirmedPost calls it.
    m_post->confirm(u"提示"_s, std::move(dialog), [this] {
        return ConfirmedPost::Request{QString::fromLatin1(transferPath),
                                      {{u"from"_s, m_currentVehicleId}, {u"to"_s, selectedVehicleId()}}};
    });
}
