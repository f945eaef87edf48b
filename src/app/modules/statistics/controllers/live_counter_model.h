#pragma once

#include "app/data/models/real_time_count_model.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <optional>

// The cells of one block of the live counters panel.
class LiveCellModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by LiveCounterModel")

public:
    enum Role { LabelRole = Qt::UserRole + 1, StatusRole, ColourRole, CountRole };

    struct Cell
    {
        QString label;
        int status = 0; // the OrderStatus code whose counter the cell shows
        QString colour;
        // Absent until the counters have it.
        QVariant count;
    };

    explicit LiveCellModel(QList<Cell> cells, QObject *parent = nullptr);

    // Updates the counts that changed; the rows stay.
    void setCounts(const RealTimeCountModel &counts);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<Cell> m_cells;
};

// The blocks of the live counters panel (title, icon, cells). Its rows are
// set once, when the page starts, and never rebuilt: a new count only
// changes the count of its cell, so no delegate goes while its count binding
// still runs.
class LiveCounterModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the statistics tab")

public:
    enum Role { TitleRole = Qt::UserRole + 1, IconRole, CellsRole };

    struct Block
    {
        QString title;
        QString icon;
        bool vehicleOnly = false;
        QList<LiveCellModel::Cell> cells;
    };

    explicit LiveCounterModel(QObject *parent = nullptr);

    // Fills the model once: every block, or those without vehicles. Later calls do nothing.
    void setBlocks(const QList<Block> &blocks, bool vehicleEnabled);
    [[nodiscard]] bool isFilled() const { return m_filled; }
    void setCounts(const RealTimeCountModel &counts);
    [[nodiscard]] LiveCellModel *cells(int row) const { return m_cells.value(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct Shown
    {
        QString title;
        QString icon;
    };
    QList<Shown> m_blocks;
    QList<LiveCellModel *> m_cells;
    // None until the counters first come.
    std::optional<RealTimeCountModel> m_counts;
    bool m_filled = false;
};
