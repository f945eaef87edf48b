#pragma once

#include "app/modules/status_list/status_list_model.h"
#include "app/widgets/worker_card.h"

#include <QList>
#include <QMetaObject>
#include <QMetaProperty>
#include <QVariant>

// What row `row` of a staff or candidate list shows, as its delegate reads it.
inline WorkerCard workerRow(const StatusListModel *model, int row)
{
    return model->data(model->index(row), StatusListModel::RecordRole).value<WorkerCard>();
}

// One field of a row of any list, by name: a property of the row's value type.
inline QVariant rowField(const StatusListModel *model, int row, const char *name)
{
    const QVariant value = model->data(model->index(row), StatusListModel::RecordRole);
    const QMetaObject *type = value.metaType().metaObject();
    return type ? type->property(type->indexOfProperty(name)).readOnGadget(value.constData()) : QVariant();
}

// The ids of a list's rows in the order shown.
inline QList<qint64> rowIds(const StatusListModel *model)
{
    QList<qint64> ids;
    for (int row = 0; row < model->rowCount(); ++row)
        ids.append(rowField(model, row, "id").toLongLong());
    return ids;
}
