#pragma once

#include "app/data/models/community.h"
#include "app/widgets/dialogs/dialog_handle.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

class SelectPeoplePopupViewState;

// The people sheet's rows: one per candidate, with whether it is chosen.
class SelectPeopleRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Part of the people sheet")

public:
    // The butler's name ("" for none) and work state (-1 for none), and whether it is chosen.
    enum Role { NameRole = Qt::UserRole + 1, WorkingStateRole, CheckedRole };

    explicit SelectPeopleRows(SelectPeoplePopupViewState &state);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    friend class SelectPeoplePopupViewState;
    SelectPeoplePopupViewState &m_state;
};

// The people sheet's state: the butlers chosen among the candidates. The
// candidates are read again at every change and at confirm (the opener's list
// may have been reloaded meanwhile); chosen entries are matched as records.
class SelectPeoplePopupViewState : public DialogHandle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Opened through DialogUtil")
    Q_PROPERTY(SelectPeopleRows *rows READ rows CONSTANT)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)

public:
    using CandidateSource = std::function<QList<Butlers>()>;
    using Callback = std::function<void(const QList<Butlers> &chosen)>;

    SelectPeoplePopupViewState(Callback onPeopleConfirm, CandidateSource candidates,
                               const QList<qint64> &selectedIds, QObject *parent = nullptr);

    [[nodiscard]] SelectPeopleRows *rows() { return &m_rows; }
    [[nodiscard]] const QList<Butlers> &candidates() const { return m_candidates; }
    [[nodiscard]] const QList<Butlers> &selectedRiders() const { return m_selected; }
    [[nodiscard]] int selectedCount() const { return int(m_selected.size()); }
    [[nodiscard]] bool isChosen(const Butlers &person) const { return m_selected.contains(person); }

    // A tap on row `row` of the list as drawn: unticks it, or appends it at the end.
    Q_INVOKABLE void toggle(int row);
    // "全选/取消": clears when every candidate is chosen, else chooses all in candidate order.
    Q_INVOKABLE void toggleAll();
    // "确定": closes the sheet, then reports the choice among the current candidates.
    Q_INVOKABLE void confirm();

Q_SIGNALS:
    void selectionChanged();

private:
    // Reads the candidates again; a changed list redraws every row.
    void refresh();
    void selectionUpdated();

    Callback m_onPeopleConfirm;
    CandidateSource m_source;
    QList<Butlers> m_candidates;
    QList<Butlers> m_selected;
    SelectPeopleRows m_rows{*this};
    bool m_confirmed = false;
};
