/*
 * Holds opaque row handles and turns each into its delegate value through the View function only
 * when data() asks for RecordRole, so every redraw reads the current state of shared records.
 * replace() swaps all rows under a model reset, and the app-wide RecordRedraw signal makes each
 * live model re-emit dataChanged for all its rows.
 */
#include "status_list_model.h"

StatusListModel::StatusListModel(View view, QObject *parent)
    : QAbstractListModel(parent), m_view(std::move(view))
{
    connect(RecordRedraw::instance(), &RecordRedraw::redraw, this, &StatusListModel::refresh);
}

RecordRedraw *RecordRedraw::instance()
{
    static RecordRedraw redraw;
    return &redraw;
}

void StatusListModel::replace(QList<QVariant> handles)
{
    // Compared before the swap, so countChanged fires only when the size differs: 3 rows replaced
    // by 3 others emit only the reset.
    const bool countChanges = handles.size() != m_rows.size();
    beginResetModel();
    m_rows = std::move(handles);
    endResetModel();
    if (countChanges)
        Q_EMIT countChanged();
}

void StatusListModel::refresh()
{
    // With no rows index(-1) would be invalid, so nothing is emitted.
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1), {RecordRole});
}

int StatusListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StatusListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QVariant &handle = m_rows.at(index.row());
    switch (role) {
    case RecordRole:
        return m_view(handle);
    case HandleRole:
        return handle;
    default:
        return {};
    }
}

QHash<int, QByteArray> StatusListModel::roleNames() const
{
    return {{RecordRole, "record"}, {HandleRole, "handle"}};
}
