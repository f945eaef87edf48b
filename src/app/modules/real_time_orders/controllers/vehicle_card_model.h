#pragma once

#include "app/data/models/vehicle_state_model.h"
#include "app/widgets/task_list_model.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// An order on a vehicle's card: its row in the tab's list and what its card
// shows (the list's own, TaskListModel::card).
struct VehicleCardOrder
{
    Q_GADGET
    QML_VALUE_TYPE(vehicleCardOrder)
    Q_PROPERTY(int row MEMBER row)
    Q_PROPERTY(OrderCardContent card MEMBER card)

public:
    int row = 0;
    OrderCardContent card;

    friend bool operator==(const VehicleCardOrder &, const VehicleCardOrder &) = default;
};

// The vehicle tabs' cards: one per banner in the given order, each with the
// orders of the tab that its vehicle carries, then one card per vehicle that
// has orders on the tab but no banner (so that no order goes unshown).
class VehicleCardModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the order board")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        // The vehicle's full name ("" when the orders name none).
        VehicleNameRole = Qt::UserRole + 1,
        // What the header reads before "车".
        ShortNameRole,
        // The banner as QML reads it; undefined for a vehicle without one.
        BannerRole,
        // The banner's vehicle id; undefined without a banner.
        VehicleIdRole,
        // The banner's pending transfer task; undefined when there is none.
        TransferTaskRole,
        // The card's orders (a list of VehicleCardOrder).
        OrdersRole,
    };

    struct Card
    {
        QString vehicleName;
        std::optional<VehicleStateModel> banner;
        QList<int> rows;
    };

    explicit VehicleCardModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_cards.size()); }
    [[nodiscard]] const QList<Card> &cards() const { return m_cards; }
    [[nodiscard]] const Card *card(int row) const;

    // Builds the cards of `banners` over the orders of `tasks` (none while it is empty).
    void rebuild(const QList<VehicleStateModel> &banners, const TaskListModel *tasks);
    void clear();

    // The cards as they would be built; the order of the banners is kept.
    [[nodiscard]] static QList<Card> cardsFor(const QList<VehicleStateModel> &banners,
                                              const QList<TaskModel> &tasks);

Q_SIGNALS:
    void countChanged();

private:
    QList<Card> m_cards;
    const TaskListModel *m_tasks = nullptr;
};
