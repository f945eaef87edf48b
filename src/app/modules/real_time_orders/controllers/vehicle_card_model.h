#pragma once

#include "app/data/models/vehicle_state_model.h"
#include "app/utils/ui_util.h"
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

// What a vehicle card shows of its banner: the countdown and the transfer
// strip's texts. A card without a banner is not `shown`; without a pending
// transfer task the strip says "暂无转移任务" and names no operator.
struct VehicleCardBanner
{
    Q_GADGET
    QML_VALUE_TYPE(vehicleCardBanner)
    Q_PROPERTY(bool shown MEMBER shown)
    Q_PROPERTY(TemplateCountdownFields countdown MEMBER countdown)
    Q_PROPERTY(bool hasTransfer MEMBER hasTransfer)
    Q_PROPERTY(QString transferOperator MEMBER transferOperator)
    Q_PROPERTY(QString transferText MEMBER transferText)

public:
    bool shown = false;
    TemplateCountdownFields countdown;
    bool hasTransfer = false;
    QString transferOperator;
    QString transferText;

    [[nodiscard]] static VehicleCardBanner of(const std::optional<VehicleStateModel> &banner);

    friend bool operator==(const VehicleCardBanner &, const VehicleCardBanner &) = default;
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
        // What the card shows of its banner (a VehicleCardBanner).
        BannerRole,
        // The banner's vehicle id; undefined without a banner.
        VehicleIdRole,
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
