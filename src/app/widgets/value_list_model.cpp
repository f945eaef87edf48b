/*
 * Exposes a variant list as a one-role model. setValues compares the new list with the held rows,
 * reports rows whose value changed, then inserts or removes only the tail.
 */
#include "value_list_model.h"

#include <QJSValue>

#include <algorithm>

int ValueListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ValueListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        role != ValueRole)
        return {};
    return m_rows.at(index.row());
}

QHash<int, QByteArray> ValueListModel::roleNames() const
{
    return {{ValueRole, "value"}};
}

void ValueListModel::setValues(const QVariant &values)
{
    // A JS array arrives wrapped in QJSValue. Unwrapping it first lets an equal list match
    // m_source and return with no signals.
    const QVariant source =
        values.metaType() == QMetaType::fromType<QJSValue>() ? values.value<QJSValue>().toVariant() : values;
    if (source == m_source)
        return;
    m_source = source;
    QVariantList rows = source.value<QVariantList>();
    const int before = int(m_rows.size());
    const int after = int(rows.size());
    // The rows both lists have first, so that a row's delegate rebinds before the count changes.
    for (int row = 0; row < std::min(before, after); ++row) {
        if (m_rows.at(row) == rows.at(row))
            continue;
        m_rows[row] = rows.at(row);
        Q_EMIT dataChanged(index(row), index(row), {ValueRole});
    }
    // Example: going from 3 rows to 5 updates rows 0–2 in place, then inserts rows 3–4. Going from
    // 5 to 3 removes rows 3–4.
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        m_rows = std::move(rows);
        endInsertRows();
    } else if (after < before) {
        beginRemoveRows({}, after, before - 1);
        m_rows = std::move(rows);
        endRemoveRows();
    }
    Q_EMIT valuesChanged();
}
