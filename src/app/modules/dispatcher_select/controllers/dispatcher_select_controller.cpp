/*
 * Drives the rider reassignment page. onInit reads the order, onReady loads the online riders, and
 * a row tap copies one rider as the selection. rebindButler then asks for a reason and a
 * confirmation through ConfirmedPost before posting. It reuses the dispatch page's paths, always
 * sends type 0 for a rider, and picks assignment or reassignment from the order's status.
 */
#include "dispatcher_select_controller.h"

#include "app/modules/shared/confirmed_post.h"
#include "app/modules/dispatch_order/controllers/dispatch_order_controller.h"
#include "app/modules/rider/controllers/rider_controller.h"
#include "app/data/models/record_argument.h"
#include "app/utils/http_util.h"
#include "app/widgets/worker_card.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcDispatcherSelect, "station.dispatch")

DispatcherSelectController::DispatcherSelectController(QObject *parent)
    : PageController(parent), m_riders(new StatusListModel(
                                  [](const QVariant &handle) {
                                      // The rows hold RiderModel values, and each one is shown as
                                      // a WorkerCard.
                                      return QVariant::fromValue(WorkerCard::of(handle.value<RiderModel>()));
                                  },
                                  this)),
      m_post(new ConfirmedPost(this))
{}

void DispatcherSelectController::onInit(const QVariantMap &arguments)
{
    // A missing argument gives an empty order, which the log below prints with id -1.
    m_model = recordArgument<TaskModel>(arguments.value(u"model"_s)).value_or(TaskModel{});
    // Only the order, and only in a development build: the arguments also
    // carry the receiver's name and phone.
    if (HttpUtil::printsContent(api()))
        qCInfo(lcDispatcherSelect) << "dispatcher select for order" << m_model.id.value_or(-1);
    else
        qCInfo(lcDispatcherSelect) << "dispatcher select";
}

QVariant DispatcherSelectController::selectedRiderId() const
{
    return idVariant(m_selectedRider.id);
}

void DispatcherSelectController::fetchData()
{
    // Asks for riders with status 1. The rows keep the server's order, without the dispatch page's
    // state sort, and a failed answer keeps the old list.
    HttpUtil(api()).post(QString::fromLatin1(RiderController::path), {{u"status"_s, 1}}, this,
                         [this](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             QList<QVariant> rows;
                             for (const RiderModel &rider :
                                  Records::listFrom<RiderModel>(answer->json(u"riders"_s)))
                                 rows.append(QVariant::fromValue(rider));
                             m_riders->replace(std::move(rows));
                         });
}

void DispatcherSelectController::selectRider(int row)
{
    const QVariant handle = m_riders->handle(row);
    if (!handle.isValid())
        return;
    m_selectedRider = handle.value<RiderModel>();
    Q_EMIT selectionChanged();
}

void DispatcherSelectController::rebindButler()
{
    // Without a rider id nothing is sent and no dialog opens.
    if (!m_selectedRider.id)
        return;
    // The name is captured at the tap, so the dialogs show that rider's name. The id is read only
    // when the request is built.
    const QString name = m_selectedRider.name.value_or(QString());
    m_post->chooseReason(m_model, name, [this, name](const AbnormalType &reason, const QString &remark) {
        DialogUtil::Options dialog;
        dialog.content = u"确定要将"_s + m_model.title.value_or(QString()) + u"派给"_s + name;
        m_post->confirm(u"提示"_s, std::move(dialog), [this, reason, remark] {
            // Status 0 takes the assignment path and any other status the reassignment path, as on
            // the dispatch page.
            const bool first = m_model.taskStatus == 0;
            return ConfirmedPost::Request{
                QString::fromLatin1(first ? DispatchOrderController::assignmentPath
                                          : DispatchOrderController::reassignmentPath),
                {{u"orderId"_s, idVariant(m_model.id)},
                 {u"type"_s, 0},
                 {u"extraValue"_s, selectedRiderId()},
                 {u"reassignmentType"_s, reason.value},
                 {u"reason"_s, remark}}};
        });
    });
}
