/*
 * Two list models back the live counters panel. LiveCounterModel holds one row per shown block
 * with its title and icon, and it owns one LiveCellModel per block, exposed through the cells
 * role. Blocks are set once. Each later count update is passed to every cell model, which emits
 * dataChanged only for the cells whose count differs. Counts that arrive before the blocks are
 * kept and applied when the cell models are made.
 */
#include "app/modules/statistics/controllers/live_counter_model.h"

LiveCellModel::LiveCellModel(QList<Cell> cells, QObject *parent)
    : QAbstractListModel(parent), m_cells(std::move(cells))
{}

void LiveCellModel::setCounts(const RealTimeCountModel &counts)
{
    for (int row = 0; row < m_cells.size(); ++row) {
        Cell &cell = m_cells[row];
        // A status code that maps to no OrderStatus, or a status with no count, gives an invalid
        // QVariant, so the cell shows no number.
        const std::optional<OrderStatus> status = orderStatusFromCode(cell.status);
        const std::optional<qint64> value = status ? counts.count(*status) : std::nullopt;
        const QVariant count = value ? QVariant::fromValue(qlonglong(*value)) : QVariant();
        // Comparing against the stored value keeps unchanged cells quiet, so a new snapshot only
        // touches the rows whose number moved.
        if (count == cell.count)
            continue;
        cell.count = count;
        Q_EMIT dataChanged(index(row), index(row), {CountRole});
    }
}

int LiveCellModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_cells.size());
}

QVariant LiveCellModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Cell &cell = m_cells.at(index.row());
    switch (role) {
    case LabelRole:
        return cell.label;
    case StatusRole:
        return cell.status;
    case ColourRole:
        return cell.colour;
    case CountRole:
        return cell.count;
    default:
        return {};
    }
}

QHash<int, QByteArray> LiveCellModel::roleNames() const
{
    return {{LabelRole, "label"}, {StatusRole, "status"}, {ColourRole, "colour"}, {CountRole, "count"}};
}

LiveCounterModel::LiveCounterModel(QObject *parent) : QAbstractListModel(parent) {}

void LiveCounterModel::setBlocks(const QList<Block> &blocks, bool vehicleEnabled)
{
    if (m_filled)
        return;
    m_filled = true;
    QList<Shown> shown;
    QList<LiveCellModel *> cells;
    for (const Block &block : blocks) {
        if (block.vehicleOnly && !vehicleEnabled)
            continue;
        shown.append({block.title, block.icon});
        // Each cell model is parented to this model. Counts already received are copied in before
        // its row is inserted, so a delegate never sees it empty.
        auto *model = new LiveCellModel(block.cells, this);
        if (m_counts)
            model->setCounts(*m_counts);
        cells.append(model);
    }
    // When every block is filtered out, no rows are inserted, yet the model still counts as
    // filled.
    if (shown.isEmpty())
        return;
    beginInsertRows({}, 0, int(shown.size()) - 1);
    m_blocks = std::move(shown);
    m_cells = std::move(cells);
    endInsertRows();
}

void LiveCounterModel::setCounts(const RealTimeCountModel &counts)
{
    // Kept so that a setBlocks coming after the first counts can seed its new cell models.
    m_counts = counts;
    for (LiveCellModel *model : std::as_const(m_cells))
        model->setCounts(counts);
}

int LiveCounterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_blocks.size());
}

QVariant LiveCounterModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case TitleRole:
        return m_blocks.at(index.row()).title;
    case IconRole:
        return m_blocks.at(index.row()).icon;
    case CellsRole:
        return QVariant::fromValue<QObject *>(m_cells.at(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> LiveCounterModel::roleNames() const
{
    return {{TitleRole, "title"}, {IconRole, "icon"}, {CellsRole, "cells"}};
}
