#include "task_list_model.h"

TaskListModel::TaskListModel(QObject *parent) : QAbstractListModel(parent) {}

int TaskListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TaskListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        role != TaskRole)
        return {};
    return Records::toVariant(m_tasks.at(index.row()));
}

QHash<int, QByteArray> TaskListModel::roleNames() const
{
    return {{TaskRole, "task"}};
}

void TaskListModel::setTasks(QList<TaskModel> tasks)
{
    const int before = count();
    beginResetModel();
    m_tasks = std::move(tasks);
    endResetModel();
    if (count() != before)
        Q_EMIT countChanged();
}

void TaskListModel::append(const QList<TaskModel> &tasks)
{
    if (tasks.isEmpty())
        return;
    beginInsertRows({}, count(), count() + int(tasks.size()) - 1);
    m_tasks.append(tasks);
    endInsertRows();
    Q_EMIT countChanged();
}

QVariantMap TaskListModel::get(int row) const
{
    if (row < 0 || row >= count())
        return {};
    return Records::toVariant(m_tasks.at(row));
}
