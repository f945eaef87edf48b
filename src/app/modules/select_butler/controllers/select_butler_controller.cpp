/*
 * Gives an order to another butler. onInit reads the order, and onReady loads the assignable
 * butlers into the status list as shared record handles. selectButler copies the tapped butler,
 * and rebindButler posts the assignment and closes with true. A BusyGuard allows one assignment
 * request at a time, and m_assigned blocks any more after a success.
 */
#include "select_butler_controller.h"

#include "app/data/models/record_argument.h"
#include "app/modules/shared/staff_log.h"
#include "app/utils/http_util.h"

using namespace Qt::StringLiterals;

SelectButlerController::SelectButlerController(QObject *parent)
    : PageController(parent), m_butlers(workerView<RiderModel>)
{}

void SelectButlerController::onInit(const QVariantMap &arguments)
{
    // A missing or unreadable argument leaves an empty order; its absent id later goes out as the
    // empty orderId field.
    m_model = recordArgument<TaskModel>(arguments.value(u"model"_s)).value_or(TaskModel{});
    // The order's receiver is personal data: only the order is named, and
    // only in a development build.
    if (HttpUtil::printsContent(api()))
        qCInfo(lcStaff) << "choosing a butler for order" << m_model.id.value_or(0);
    else
        qCInfo(lcStaff) << "choosing a butler";
}

QVariant SelectButlerController::selectedId() const
{
    return idVariant(m_selectedButler.id);
}

void SelectButlerController::fetchData()
{
    HttpUtil(api()).post(QString::fromLatin1(listPath), {}, this,
                         [this](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             // Each butler gets its own shared record, since the list holds
                             // handles and selectButler reads them back with sharedRecord.
                             QList<QVariant> handles;
                             const auto list = Records::listFrom<RiderModel>(answer->json(u"butlers"_s));
                             for (const RiderModel &butler : list)
                                 handles.append(QVariant::fromValue(std::make_shared<RiderModel>(butler)));
                             m_butlers.replace(std::move(handles));
                         },
                         {.useLoading = true});
}

void SelectButlerController::selectButler(int row)
{
    // A handle that does not hold a RiderModel record leaves the choice as it was.
    const auto butler = sharedRecord<RiderModel>(m_butlers.handle(row));
    if (!butler)
        return;
    // A copy, so a later reload of the list does not change the chosen butler.
    m_selectedButler = *butler;
    Q_EMIT selectedButlerChanged();
}

void SelectButlerController::rebindButler()
{
    // take() comes last, so the guard is claimed only when a request will really be sent. Claimed
    // earlier, it would stay taken with nothing to release it.
    if (!m_selectedButler.id || m_assigned || !m_assigning.take())
        return;
    QVariantMap fields{{u"butlerId"_s, *m_selectedButler.id}};
    // An order without an id sends an empty field; the server refuses it.
    fields.insert(u"orderId"_s, idVariant(m_model.id));
    HttpUtil(api()).post(QString::fromLatin1(assignPath), fields, this,
                         [this](const HttpUtil::Answer &answer) {
                             // Released before the success check, so a failed assignment can be
                             // sent again.
                             m_assigning.release();
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             // Set before closing, so another tap in the meantime sends nothing.
                             m_assigned = true;
                             close(true);
                         },
                         {.useLoading = true});
}
