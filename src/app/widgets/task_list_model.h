#pragma once

#include "app/data/models/task_model.h"
#include "app/widgets/order_card.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

// The orders of a list page, one row per TaskModel, so that the list builds
// cards only for the rows it shows. Each row's card (OrderCardContent) is
// composed when the row arrives and kept beside it; a card delegate reads it
// from the "card" role.
class TaskListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { CardRole = Qt::UserRole + 1 };

    explicit TaskListModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] int count() const { return int(m_tasks.size()); }
    [[nodiscard]] const QList<TaskModel> &tasks() const { return m_tasks; }
    [[nodiscard]] const TaskModel &at(int row) const { return m_tasks.at(row); }
    [[nodiscard]] const OrderCardContent &card(int row) const { return m_cards.at(row); }

    // Replaces every row (a first page); appends a next page.
    void setTasks(QList<TaskModel> tasks);
    void append(const QList<TaskModel> &tasks);
    void clear() { setTasks({}); }

Q_SIGNALS:
    void countChanged();

private:
    static QList<OrderCardContent> cardsOf(const QList<TaskModel> &tasks);

    QList<TaskModel> m_tasks;
    QList<OrderCardContent> m_cards;
};
