/*
 * Backs the people sheet. SelectPeopleRows reads the candidate list and the choice from the state
 * it is given. The state re-reads the candidate list from the source before each toggle and
 * confirm, resets the rows only when that list differs, and re-signals every row's CheckedRole
 * after any change to the choice. confirm runs once, and only while the sheet is open.
 */
#include "select_people_popup_view.h"

#include <algorithm>

using namespace Qt::StringLiterals;

SelectPeopleRows::SelectPeopleRows(SelectPeoplePopupViewState &state) : m_state(state) {}

int SelectPeopleRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_state.candidates().size());
}

QVariant SelectPeopleRows::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Butlers &person = m_state.candidates().at(index.row());
    switch (role) {
    case NameRole:
        return person.name.value_or(QString());
    case WorkingStateRole:
        // The enum value as an int, so QML can compare it with -1.
        return person.workingState ? int(*person.workingState) : -1;
    case CheckedRole:
        return m_state.isChosen(person);
    default:
        return {};
    }
}

QHash<int, QByteArray> SelectPeopleRows::roleNames() const
{
    return {{NameRole, "name"}, {WorkingStateRole, "workingState"}, {CheckedRole, "checked"}};
}

SelectPeoplePopupViewState::SelectPeoplePopupViewState(Callback onPeopleConfirm, CandidateSource candidates,
                                                       const QList<qint64> &selectedIds, QObject *parent)
    : DialogHandle(parent), m_onPeopleConfirm(std::move(onPeopleConfirm)), m_source(std::move(candidates))
{
    // Without a source the list stays empty, so no id can match.
    if (m_source)
        m_candidates = m_source();
    // Only the start matches by id; an id that is no candidate is dropped.
    for (const Butlers &person : std::as_const(m_candidates)) {
        if (person.id && selectedIds.contains(*person.id))
            m_selected.append(person);
    }
}

void SelectPeoplePopupViewState::refresh()
{
    QList<Butlers> now = m_source ? m_source() : QList<Butlers>();
    // An unchanged list skips the model reset, which would otherwise rebuild every delegate.
    if (now == m_candidates)
        return;
    m_rows.beginResetModel();
    m_candidates = std::move(now);
    m_rows.endResetModel();
}

void SelectPeoplePopupViewState::selectionUpdated()
{
    // Every row's tick is re-signalled, because a refresh may have moved rows. With no rows the
    // index range would be invalid, so only the count signal is sent.
    if (!m_candidates.isEmpty())
        Q_EMIT m_rows.dataChanged(m_rows.index(0), m_rows.index(int(m_candidates.size()) - 1),
                                  {SelectPeopleRows::CheckedRole});
    Q_EMIT selectionChanged();
}

void SelectPeoplePopupViewState::toggle(int row)
{
    // The row is checked against the list as drawn, before any refresh.
    if (row < 0 || row >= m_candidates.size())
        return;
    // The person is copied, because refresh may replace m_candidates and a reference into it would
    // no longer be valid.
    const Butlers person = m_candidates.at(row);
    if (!m_selected.removeOne(person))
        m_selected.append(person);
    refresh();
    selectionUpdated();
}

void SelectPeoplePopupViewState::toggleAll()
{
    // The list is re-read first, so "every candidate" means the current candidates. With no
    // candidates all_of is true and the choice is cleared.
    refresh();
    // Membership, not counts: a stale entry must not make a partial choice look complete.
    const bool everyoneChosen = std::all_of(m_candidates.cbegin(), m_candidates.cend(),
                                            [this](const Butlers &person) { return isChosen(person); });
    if (everyoneChosen)
        m_selected.clear();
    else
        m_selected = m_candidates;
    selectionUpdated();
}

void SelectPeoplePopupViewState::confirm()
{
    // m_confirmed stops a second tap from reporting the choice twice.
    if (m_confirmed || !isOpen())
        return;
    m_confirmed = true;
    refresh();
    QList<Butlers> chosen;
    for (const Butlers &person : std::as_const(m_selected)) {
        // The report keeps the order in which people were chosen, and leaves out anyone no longer
        // among the candidates.
        if (m_candidates.contains(person))
            chosen.append(person);
    }
    close();
    if (m_onPeopleConfirm)
        m_onPeopleConfirm(chosen);
}
