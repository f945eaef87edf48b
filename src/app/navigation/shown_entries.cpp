/*
 * Mirrors the Navigator's rows for the QML shell but keeps a closed page or sheet drawn for its
 * exit animation, marked leaving, until a timer drops it. A live row reads its data straight from
 * the navigator at the index found by counting the live rows before it; a leaving row answers from
 * a snapshot of all roles. Removal runs in two steps: keepRemoved snapshots rows on
 * rowsAboutToBeRemoved, while the source still holds them, and applyRemoved acts on rowsRemoved. A
 * single-shot shield timer marks a short window after stack changes, reported through
 * shieldingChanged.
 */
#include "shown_entries.h"

#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// How long the view of a closed entry stays drawn.
int exitDuration(Navigator::Kind kind)
{
    // A dialog has no exit time (0), so its row is dropped at once instead of being kept as
    // leaving.
    switch (kind) {
    case Navigator::Kind::Page:
        return ShownEntries::pageLeaveDuration();
    case Navigator::Kind::Sheet:
        return ShownEntries::leaveDuration();
    case Navigator::Kind::Dialog:
        break;
    }
    return 0;
}

} // namespace

ShownEntries::ShownEntries(QObject *parent) : QAbstractListModel(parent)
{
    m_shield.setSingleShot(true);
    m_shield.setTimerType(Qt::PreciseTimer);
    connect(&m_shield, &QTimer::timeout, this, &ShownEntries::shieldingChanged);
}

void ShownEntries::shield(int ms)
{
    // Shielding only extends: with 300 ms left, shield(200) does nothing and shield(500) restarts
    // at 500; shieldingChanged fires on a fresh start and again on timeout, not on a restart.
    const bool shielding = m_shield.isActive();
    if (shielding && m_shield.remainingTime() >= ms)
        return;
    m_shield.start(ms);
    if (!shielding)
        Q_EMIT shieldingChanged();
}

void ShownEntries::setNavigator(Navigator *navigator)
{
    if (m_navigator == navigator)
        return;
    // Connections to the previous navigator are cut first so its signals no longer reach this
    // model.
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_navigator = navigator;
    if (navigator) {
        m_connections = {
            connect(navigator, &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex &, int first, int last) { insert(first, last); }),
            connect(navigator, &QAbstractItemModel::rowsAboutToBeRemoved, this,
                    [this](const QModelIndex &, int first, int last) { keepRemoved(first, last); }),
            connect(navigator, &QAbstractItemModel::rowsRemoved, this, &ShownEntries::applyRemoved),
            connect(navigator, &QAbstractItemModel::dataChanged, this, &ShownEntries::forwardChange),
            connect(navigator, &QAbstractItemModel::modelReset, this, &ShownEntries::rebuild),
        };
    }
    // Rebuild runs for a null navigator too, leaving the model empty.
    rebuild();
    Q_EMIT navigatorChanged();
}

int ShownEntries::leavingCount() const
{
    return int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &row) { return row.leaving; }));
}

void ShownEntries::rebuild()
{
    // What was shown vanishes at once, and what replaces it is under the finger.
    const bool replacing = !m_rows.isEmpty();
    beginResetModel();
    m_rows.clear();
    const int count = m_navigator ? m_navigator->rowCount() : 0;
    for (int source = 0; source < count; ++source)
        m_rows.append(liveRow(source));
    endResetModel();
    if (replacing)
        shield(shieldDuration());
}

void ShownEntries::insert(int first, int last)
{
    for (int source = first; source <= last; ++source) {
        // Before the live row that now follows it, or on top of everything.
        int at = int(m_rows.size());
        // Source row n goes before the n-th live row, skipping leaving rows; e.g. with rows [A, B
        // leaving, C] and source 1, A is live 0, B is skipped, C is live 1, so the new row goes at
        // index 2.
        for (int row = 0, live = 0; row < m_rows.size(); ++row) {
            if (m_rows.at(row).leaving)
                continue;
            if (live++ == source) {
                at = row;
                break;
            }
        }
        beginInsertRows({}, at, at);
        m_rows.insert(at, liveRow(source));
        endInsertRows();
        // Leaving rows compute covered on read, and a new page above them can change it, so they
        // are re-announced.
        refreshLeavingCover(at);
    }
}

void ShownEntries::keepRemoved(int first, int last)
{
    const QList<int> roles = Navigator::roles().keys();
    for (int source = first; source <= last; ++source) {
        // This runs before the source drops the rows, the only moment their data can still be
        // read.
        const QModelIndex index = m_navigator->index(source);
        Row row = liveRow(source);
        // Dialogs get no snapshot; they stay not leaving and are removed outright in applyRemoved.
        if (exitDuration(row.kind) > 0) {
            row.leaving = true;
            for (int role : roles)
                row.kept.insert(role, m_navigator->data(index, role));
        }
        m_removing.append(row);
    }
}

void ShownEntries::applyRemoved()
{
    const QList<Row> removing = std::exchange(m_removing, {});
    for (const Row &gone : removing) {
        // Each removal shields for its exit time; a dialog, which has none, still shields for
        // shieldDuration.
        shield(
            std::max(exitDuration(gone.kind), gone.kind == Navigator::Kind::Dialog ? shieldDuration() : 0));
        const int row = rowOfId(gone.id);
        if (row < 0)
            continue;
        if (!gone.leaving) {
            beginRemoveRows({}, row, row);
            m_rows.removeAt(row);
            endRemoveRows();
            continue;
        }
        // The row keeps its place but now serves the snapshot, and sourceRow stops counting it.
        m_rows[row] = gone;
        const QModelIndex index = this->index(row);
        Q_EMIT dataChanged(index, index, {LeavingRole, Navigator::CoveredRole});
        // The timer captures the id rather than the index, because rows shift as others enter and
        // leave before it fires.
        QTimer::singleShot(exitDuration(gone.kind), Qt::PreciseTimer, this,
                           [this, id = gone.id] { finishLeaving(id); });
    }
}

void ShownEntries::finishLeaving(int id)
{
    const int row = rowOfId(id);
    // The row may be gone already, e.g. cleared by a rebuild after a navigator reset.
    if (row < 0 || !m_rows.at(row).leaving)
        return;
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

void ShownEntries::forwardChange(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                 const QList<int> &roles)
{
    for (int source = topLeft.row(); source <= bottomRight.row(); ++source) {
        // Matched by id, since leaving rows make this model's indexes differ from the navigator's.
        const int row = rowOfId(liveRow(source).id);
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), roles);
    }
}

ShownEntries::Row ShownEntries::liveRow(int source) const
{
    const QModelIndex index = m_navigator->index(source);
    Row row;
    row.id = m_navigator->data(index, Navigator::EntryIdRole).toInt();
    row.kind = m_navigator->data(index, Navigator::KindRole).value<Navigator::Kind>();
    return row;
}

int ShownEntries::rowOfId(int id) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        if (m_rows.at(row).id == id)
            return row;
    }
    return -1;
}

int ShownEntries::sourceRow(int row) const
{
    int live = 0;
    // Counts the live rows above: with [A, B leaving, C], C maps to source row 1.
    for (int before = 0; before < row; ++before)
        live += m_rows.at(before).leaving ? 0 : 1;
    return live;
}

bool ShownEntries::leavingRowCovered(int row) const
{
    for (int above = row + 1; above < m_rows.size(); ++above) {
        if (m_rows.at(above).leaving)
            continue;
        // Only live rows above can cover a leaving one, and only when they are pages, the same
        // rule the Navigator applies to its own rows.
        const QModelIndex index = m_navigator->index(sourceRow(above));
        if (m_navigator->data(index, Navigator::KindRole).value<Navigator::Kind>() == Navigator::Kind::Page)
            return true;
    }
    return false;
}

void ShownEntries::refreshLeavingCover(int below)
{
    for (int row = 0; row < below; ++row) {
        if (m_rows.at(row).leaving)
            Q_EMIT dataChanged(index(row), index(row), {Navigator::CoveredRole});
    }
}

int ShownEntries::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ShownEntries::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == LeavingRole)
        return row.leaving;
    if (!row.leaving)
        return m_navigator ? m_navigator->data(m_navigator->index(sourceRow(index.row())), role) : QVariant();
    if (role == Navigator::CoveredRole)
        return m_navigator && leavingRowCovered(index.row());
    // Any other role of a leaving row comes from its snapshot; a role never snapshotted yields an
    // invalid value.
    return row.kept.value(role);
}

QHash<int, QByteArray> ShownEntries::roleNames() const
{
    QHash<int, QByteArray> names = Navigator::roles();
    names.insert(LeavingRole, "leaving");
    return names;
}
