/*
 * Builds the vehicle tabs' cards from the banners and the tab's order list, and serves them to QML
 * as a list model. rebuild keeps a pointer to the TaskListModel and stores the cards that cardsFor
 * returns. Each card holds only row numbers into that list, so data reads the orders' contents
 * from the list on every read and skips rows the list no longer has. VehicleCardBanner::of turns a
 * card's optional banner into its countdown and transfer-strip texts each time BannerRole is read.
 */
#include "vehicle_card_model.h"

#include "app/widgets/order_card.h"

#include <algorithm>

using namespace Qt::StringLiterals;

VehicleCardBanner VehicleCardBanner::of(const std::optional<VehicleStateModel> &banner)
{
    // Without a banner the default value is returned, with shown false and empty texts.
    VehicleCardBanner shown;
    if (!banner)
        return shown;
    shown.shown = true;
    shown.countdown = UIUtil::templateCountdownOf(*banner);
    const std::optional<TransferTask> task =
        banner->extraData ? banner->extraData->transferTask : std::nullopt;
    shown.hasTransfer = task.has_value();
    if (task) {
        shown.transferOperator = task->operationName.value_or(QString());
        // The target vehicle's short name sits between two fixed texts; a missing name becomes an
        // empty string before shortening.
        shown.transferText = u"将本车全部订单转移到"_s +
                             OrderCard::vehicleShortName(task->toVehicleName.value_or(QString())) + u"车"_s;
    } else {
        shown.transferText = u"暂无转移任务"_s;
    }
    return shown;
}

VehicleCardModel::VehicleCardModel(QObject *parent) : QAbstractListModel(parent) {}

int VehicleCardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

const VehicleCardModel::Card *VehicleCardModel::card(int row) const
{
    return row >= 0 && row < count() ? &m_cards.at(row) : nullptr;
}

QVariant VehicleCardModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Card &card = m_cards.at(index.row());
    switch (role) {
    case VehicleNameRole:
        return card.vehicleName;
    case ShortNameRole:
        return OrderCard::vehicleShortName(card.vehicleName);
    case BannerRole:
        return QVariant::fromValue(VehicleCardBanner::of(card.banner));
    case VehicleIdRole:
        return card.banner ? QVariant(*card.banner->vehicleId) : QVariant();
    case OrdersRole: {
        QList<VehicleCardOrder> orders;
        if (!m_tasks)
            return QVariant::fromValue(orders);
        // Rows at or past the list's current count are dropped, so a card never reads past the end
        // of a list that shrank after the last rebuild.
        for (int row : card.rows) {
            if (row < m_tasks->count())
                orders.append({row, m_tasks->card(row)});
        }
        return QVariant::fromValue(orders);
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> VehicleCardModel::roleNames() const
{
    return {{VehicleNameRole, "vehicleName"},
            {ShortNameRole, "shortName"},
            {BannerRole, "banner"},
            {VehicleIdRole, "vehicleId"},
            {OrdersRole, "orders"}};
}

QList<VehicleCardModel::Card> VehicleCardModel::cardsFor(const QList<VehicleStateModel> &banners,
                                                         const QList<TaskModel> &tasks)
{
    QList<Card> cards;
    // With no orders there are no cards at all, even when banners exist.
    if (tasks.isEmpty())
        return cards;
    cards.reserve(banners.size());
    // Banner cards come first, in the banners' order; a banner without a name gets a card named
    // "".
    for (const VehicleStateModel &banner : banners)
        cards.append({banner.vehicleName.value_or(QString()), banner, {}});
    // Example: banners A, B and orders with vehicles B, C, A give cards A[2], B[0], C[1]. find_if
    // takes the first card with a matching name, so orders go to the first of two banners with the
    // same name, and orders that name no vehicle go to a card named "".
    for (int row = 0; row < tasks.size(); ++row) {
        const QString name = tasks.at(row).vehicleName.value_or(QString());
        auto it = std::find_if(cards.begin(), cards.end(),
                               [&name](const Card &c) { return c.vehicleName == name; });
        if (it == cards.end()) {
            cards.append({name, std::nullopt, {}});
            it = cards.end() - 1;
        }
        it->rows.append(row);
    }
    return cards;
}

void VehicleCardModel::rebuild(const QList<VehicleStateModel> &banners, const TaskListModel *tasks)
{
    // The count is taken before the reset so that countChanged is emitted only when the number of
    // cards really changes.
    const int before = count();
    beginResetModel();
    m_tasks = tasks;
    m_cards = tasks ? cardsFor(banners, tasks->tasks()) : QList<Card>();
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

void VehicleCardModel::clear()
{
    // This drops the list pointer too, so OrdersRole then yields an empty list.
    rebuild({}, nullptr);
}
