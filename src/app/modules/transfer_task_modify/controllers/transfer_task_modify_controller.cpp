/*
 * Backs the page that moves a pending transfer task to another operator or another target vehicle.
 * Two StatusListModels hold the server's TransferObject entries and show them as TransferCandidate
 * rows. The operator list loads on init, and each tab's list loads again whenever onPageChanged
 * reports that tab. Selecting a row copies its entry. confirm then combines the task with the
 * shown tab's choice into one request to manualPath, which goes out behind ConfirmedPost's dialog.
 */
#include "transfer_task_modify_controller.h"

#include "app/data/models/record_argument.h"
#include "app/modules/record_transfer/controllers/record_transfer_controller.h"
#include "app/modules/shared/confirmed_post.h"
#include "app/utils/http_util.h"

using namespace Qt::StringLiterals;

namespace {

// Both lists use this model. Each handle holds a TransferObject, and the view function turns it
// into a TransferCandidate row for QML.
StatusListModel *transferObjects(QObject *parent)
{
    return new StatusListModel(
        [](const QVariant &handle) {
            return QVariant::fromValue(TransferCandidate::of(handle.value<TransferObject>()));
        },
        parent);
}

} // namespace

// A missing name reads as an empty string, and a missing work state reads as -1.
TransferCandidate TransferCandidate::of(const TransferObject &entry)
{
    return {idVariant(entry.id), entry.name.value_or(QString()),
            entry.workingState ? int(*entry.workingState) : -1};
}

TransferTaskModifyController::TransferTaskModifyController(QObject *parent)
    : PageController(parent), m_butlers(transferObjects(this)), m_vehicles(transferObjects(this)),
      m_post(new ConfirmedPost(this))
{}

// Only the operator list loads here. The vehicle list waits until onPageChanged reports tab 1.
void TransferTaskModifyController::onInit(const QVariantMap &arguments)
{
    fetchAvailableOperators();
    m_transferTask = recordArgument<TransferTask>(arguments.value(u"transferTask"_s));
}

// Sends a GET to path. On success, it replaces the list's rows with the TransferObject entries
// found under listKey. A failed answer leaves the list as it was.
void TransferTaskModifyController::load(const char *path, const QString &listKey, StatusListModel *list)
{
    HttpUtil(api()).get(
        QString::fromLatin1(path), {}, this,
        [list, listKey](const HttpUtil::Answer &answer) {
            if (!HttpUtil::succeeded(answer))
                return;
            // An answer without its list has nobody to offer.
            QList<QVariant> rows;
            for (const TransferObject &entry : Records::listFrom<TransferObject>(answer->json(listKey)))
                rows.append(QVariant::fromValue(entry));
            list->replace(std::move(rows));
        },
        true);
}

void TransferTaskModifyController::fetchAvailableOperators()
{
    load(operatorsPath, u"butlers"_s, m_butlers);
}

void TransferTaskModifyController::fetchAvailableVehicles()
{
    load(RecordTransferController::vehiclesPath, u"vehicles"_s, m_vehicles);
}

// Any index other than 0 counts as the vehicle tab. The shown list reloads even when the index did
// not change.
void TransferTaskModifyController::onPageChanged(int index)
{
    if (index != m_currentIndex) {
        m_currentIndex = index;
        Q_EMIT currentIndexChanged();
    }
    if (index == 0)
        fetchAvailableOperators();
    else
        fetchAvailableVehicles();
}

// An out-of-range row gives an invalid handle and changes nothing. The entry is copied, so a later
// reload of the list keeps the choice.
void TransferTaskModifyController::selectOperator(int row)
{
    const QVariant handle = m_butlers->handle(row);
    if (!handle.isValid())
        return;
    m_selectedOperator = handle.value<TransferObject>();
    Q_EMIT selectionChanged();
}

// Works like selectOperator, but for the vehicle tab's own choice.
void TransferTaskModifyController::selectVehicle(int row)
{
    const QVariant handle = m_vehicles->handle(row);
    if (!handle.isValid())
        return;
    m_selectedVehicle = handle.value<TransferObject>();
    Q_EMIT selectionChanged();
}

QVariant TransferTaskModifyController::selectedOperatorId() const
{
    return idVariant(m_selectedOperator.id);
}

QVariant TransferTaskModifyController::selectedVehicleId() const
{
    return idVariant(m_selectedVehicle.id);
}

// The task is copied into each lambda. On the operator tab, the request sends the task's from and
// to vehicles and the chosen operator. On the vehicle tab, it sends the task's from vehicle, the
// chosen vehicle as to, and the task's operationId as operator. The chosen id is read when the
// lambda builds the request, not here.
void TransferTaskModifyController::confirm()
{
    if (!m_transferTask)
        return;
    const TransferTask task = *m_transferTask;
    DialogUtil::Options dialog;
    if (m_currentIndex == 0) {
        if (!m_selectedOperator.id)
            return;
        dialog.content = u"确认要转移任务修改给"_s + m_selectedOperator.name.value_or(QString());
        m_post->confirm(u"修改转移任务操作人"_s, std::move(dialog), [this, task] {
            return ConfirmedPost::Request{QString::fromLatin1(manualPath),
                                          {{u"from"_s, idVariant(task.fromVehicleId)},
                                           {u"to"_s, idVariant(task.toVehicleId)},
                                           {u"operator"_s, selectedOperatorId()}}};
        });
        return;
    }
    if (!m_selectedVehicle.id)
        return;
    dialog.content = u"确认要订单转移任务目标车辆更改为"_s + QString::number(*m_selectedVehicle.id);
    m_post->confirm(u"修改转移车辆"_s, std::move(dialog), [this, task] {
        return ConfirmedPost::Request{QString::fromLatin1(manualPath),
                                      {{u"from"_s, idVariant(task.fromVehicleId)},
                                       {u"to"_s, selectedVehicleId()},
                                       {u"operator"_s, idVariant(task.operationId)}}};
    });
}
