/*
 * Drives the order dispatch page. onInit reads the order from the arguments, decides between one
 * and two tabs and loads the candidates. Each capacity answer refills the rider and vehicle lists,
 * sorted by work state, and updates the outside-network flag. A row tap copies a candidate out of
 * its list as the selection, and the shown tab decides which selection the button text, its
 * enabled state and the posted id use. Every send goes through the shared ConfirmedPost with a
 * callback that builds the request, so the request reads the tab and the selection at the moment
 * ConfirmedPost calls it.
 */
#include "dispatch_order_controller.h"

#include "app/modules/shared/confirmed_post.h"
#include "app/data/models/record_argument.h"
#include "app/utils/http_util.h"
#include "app/widgets/worker_card.h"
#include "env.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Parses the array into R records, drops those whose work state is not in dispatchStateOrder,
// orders the rest by that list and wraps each one in a QVariant handle.
template<class R> QList<QVariant> candidateRows(const QJsonValue &entries)
{
    QList<QVariant> rows;
    for (const R &candidate : DispatchOrderController::sortState(Records::listFrom<R>(entries)))
        rows.append(QVariant::fromValue(candidate));
    return rows;
}

// The list keeps R records as handles and shows each as a WorkerCard built from the record;
// `parent` owns the model.
template<class R> StatusListModel *candidateList(QObject *parent)
{
    return new StatusListModel(
        [](const QVariant &handle) { return QVariant::fromValue(WorkerCard::of(handle.value<R>())); },
        parent);
}

} // namespace

DispatchOrderController::DispatchOrderController(QObject *parent)
    : PageController(parent), m_riders(candidateList<RiderModel>(this)),
      m_vehicles(candidateList<VehicleModel>(this)), m_post(new ConfirmedPost(this))
{}

void DispatchOrderController::onInit(const QVariantMap &arguments)
{
    // The vehicle tab exists only when Env is set and reports vehicles on; without Env the page
    // has one tab.
    const int tabs = env() && env()->isVehicleEnabled() ? 2 : 1;
    if (tabs != m_tabCount) {
        m_tabCount = tabs;
        Q_EMIT tabCountChanged();
    }
    // A missing or unreadable argument falls back to an empty TaskModel instead of stopping the
    // page. modelChanged fires on every init so that showsBackToCounter is read again.
    m_model = recordArgument<TaskModel>(arguments.value(u"model"_s)).value_or(TaskModel{});
    Q_EMIT modelChanged();
    fetchInfo();
}

QVariant DispatchOrderController::orderId() const
{
    return idVariant(m_model.id);
}

void DispatchOrderController::fetchInfo()
{
    // Answers of overlapping loads each replace the lists as they come.
    HttpUtil(api()).post(QString::fromLatin1(capacityPath), {{u"orderId"_s, orderId()}}, this,
                         [this](const HttpUtil::Answer &answer) {
                             // A failed answer leaves the lists and the outside-network flag as
                             // they were.
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             const QVariant external = answer->value(u"ableExternal"_s);
                             // Only a JSON true enables the outside network; a missing key, a
                             // string or a number leaves it false.
                             const bool able = external.typeId() == QMetaType::Bool && external.toBool();
                             if (able != m_ableExternal) {
                                 m_ableExternal = able;
                                 Q_EMIT ableExternalChanged();
                             }
                             // Each list is replaced whole, but the earlier selection is kept even
                             // when that candidate is no longer listed.
                             m_riders->replace(candidateRows<RiderModel>(answer->json(u"riders"_s)));
                             m_vehicles->replace(candidateRows<VehicleModel>(answer->json(u"vehicles"_s)));
                         },
                         {.useLoading = true});
}

void DispatchOrderController::onPageChanged(int index)
{
    // The reload runs before the index check, so a repeated or out-of-range index still refreshes
    // both lists. With one tab, index 1 is rejected, which keeps the vehicle tab unreachable.
    fetchInfo();
    if (index < 0 || index >= m_tabCount || index == m_currentIndex)
        return;
    m_currentIndex = index;
    Q_EMIT currentIndexChanged();
    // The button text and its enabled state depend on the tab, so they are refreshed together with
    // it.
    Q_EMIT dispatchButtonChanged();
}

void DispatchOrderController::selectRider(int row)
{
    const QVariant handle = m_riders->handle(row);
    // When the list gives no valid handle for `row`, the current selection stays.
    if (!handle.isValid())
        return;
    m_selectedRider = handle.value<RiderModel>();
    Q_EMIT selectionChanged();
    Q_EMIT dispatchButtonChanged();
}

void DispatchOrderController::selectVehicle(int row)
{
    const QVariant handle = m_vehicles->handle(row);
    if (!handle.isValid())
        return;
    m_selectedVehicle = handle.value<VehicleModel>();
    Q_EMIT selectionChanged();
    Q_EMIT dispatchButtonChanged();
}

QVariant DispatchOrderController::selectedRiderId() const
{
    return idVariant(m_selectedRider.id);
}

QVariant DispatchOrderController::selectedVehicleId() const
{
    return idVariant(m_selectedVehicle.id);
}

QString DispatchOrderController::dispatchText() const
{
    // The vehicle tab has fixed text. On the rider tab a rider without a name, or with an empty
    // one, gets the generic word; a rider named X gives 派单给X.
    if (m_currentIndex == 1)
        return u"派单给车辆"_s;
    const bool named = m_selectedRider.name && !m_selectedRider.name->isEmpty();
    return u"派单给"_s + (named ? *m_selectedRider.name : u"骑手"_s);
}

bool DispatchOrderController::canDispatch() const
{
    // Only an id counts as a choice, so a selected record without an id keeps the button off.
    return m_currentIndex == 1 ? m_selectedVehicle.id.has_value() : m_selectedRider.id.has_value();
}

bool DispatchOrderController::showsBackToCounter() const
{
    // Only a status equal to 0 hides the way back to the counter.
    return m_model.taskStatus != 0;
}

bool DispatchOrderController::isBusy() const
{
    return m_post->isBusy();
}

QString DispatchOrderController::chosenName() const
{
    const std::optional<QString> &name = m_currentIndex == 1 ? m_selectedVehicle.name : m_selectedRider.name;
    return name.value_or(QString());
}

void DispatchOrderController::onDispatchClick()
{
    // Without a choice on the shown tab nothing happens, matching the disabled button.
    if (!canDispatch())
        return;
    // Three steps in order: ConfirmedPost asks for a reason for the chosen name, then this
    // callback shows the confirmation, and the last callback builds the request.
    m_post->chooseReason(m_model, chosenName(), [this](const AbnormalType &reason, const QString &remark) {
        DialogUtil::Options dialog;
        dialog.content = u"确定要将"_s + m_model.title.value_or(QString()) + u"派给"_s + chosenName();
        m_post->confirm(u"提示"_s, std::move(dialog), [this, reason, remark] {
            // Status 0 selects the assignment path and anything else the reassignment path. The
            // tab index goes out as type (0 rider, 1 vehicle), and that tab's chosen id goes out
            // as extraValue.
            const bool first = m_model.taskStatus == 0;
            const QVariant target = m_currentIndex == 1 ? selectedVehicleId() : selectedRiderId();
            return ConfirmedPost::Request{QString::fromLatin1(first ? assignmentPath : reassignmentPath),
                                          {{u"orderId"_s, orderId()},
                                           {u"type"_s, m_currentIndex},
                                           {u"extraValue"_s, target},
                                           {u"reassignmentType"_s, reason.value},
                                           {u"reason"_s, remark}}};
        });
    });
}

void DispatchOrderController::dispatchOthers()
{
    DialogUtil::Options dialog;
    dialog.content = u"确定要将"_s + m_model.title.value_or(QString()) + u"派给蜂鸟?"_s;
    m_post->confirm(u"提示"_s, std::move(dialog), [this] {
        // The outside network is sent type 2 with extraValue 0, and no reason is asked for.
        return ConfirmedPost::Request{QString::fromLatin1(externalPath),
                                      {{u"orderId"_s, orderId()}, {u"type"_s, 2}, {u"extraValue"_s, 0}}};
    });
}

void DispatchOrderController::backAutoDispatch()
{
    // No more automatic dispatch to a vehicle.
    auto notToVehicle = std::make_shared<bool>(false);
    DialogUtil::Options dialog;
    dialog.contentWidget = DialogUtil::squareSelect(u"不再自动派给车"_s,
                                                    [notToVehicle](bool ticked) { *notToVehicle = ticked; });
    // The request reads the shared flag only when it is built, so the box as ticked at that moment
    // goes out as 1 or 0; the shared pointer keeps the flag alive for both callbacks.
    m_post->confirm(u"确认要将 "_s + m_model.title.value_or(QString()) + u" 派回台面？"_s, std::move(dialog),
                    [this, notToVehicle] {
                        return ConfirmedPost::Request{
                            QString::fromLatin1(counterPath),
                            {{u"orderId"_s, orderId()}, {u"notAutoDispatchTo"_s, *notToVehicle ? 1 : 0}}};
                    });
}
