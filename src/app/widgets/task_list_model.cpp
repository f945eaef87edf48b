/*
 * Keeps the orders and their composed cards as two lists with the same indices. setTasks resets
 * the model with fresh lists, and append adds rows at the end. Each composes the cards with
 * cardsOf, so the card of row r always belongs to task r.
 */
#include "task_list_model.h"

TaskListModel::TaskListModel(QObject *parent) : QAbstractListModel(parent) {}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        role != CardRole)
        return {};
    return QVariant::fromValue(m_cards.at(index.row()));
}

QHash<int, QByteArray> TaskListModel::roleNames() const
{
    return {{CardRole, "card"}};
}

QList<OrderCardContent> TaskListModel::cardsOf(const QList<TaskModel> &tasks)
{
    QList<OrderCardContent> cards;
    cards.reserve(tasks.size());
    for (const TaskModel &task : tasks)
        cards.append(OrderCard::contentOf(task));
    return cards;
}

void TaskListModel::setTasks(QList<TaskModel> tasks)
{
    const int before = count();
    beginResetModel();
    m_tasks = std::move(tasks);
    m_cards = cardsOf(m_tasks);
    endResetModel();
    // The reset always happens, but the count signal is sent only when the size differs.
    if (count() != before)
        Q_EMIT countChanged();
}

void TaskListModel::append(const QList<TaskModel> &tasks)
{
    if (tasks.isEmpty())
        return;
    // For example, 20 rows followed by 10 new tasks announce rows 20 to 29.
    beginInsertRows({}, count(), count() + int(tasks.size()) - 1);
    m_tasks.append(tasks);
    m_cards.append(cardsOf(tasks));
    endInsertRows();
    Q_EMIT countChanged();
}
