#pragma once

#include "app/navigation/navigator.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The entries the page stack draws: the navigator's, in its order, and each
// closed page or sheet for as long as its exit lasts. The navigator forgets a
// closed entry at once (its result is delivered, the entry beneath is on
// top); a page's view stays here, with `leaving` true, for
// `pageLeaveDuration` ms while it slides out, a sheet's for `leaveDuration`
// ms while it slides down. Dialogs go at once; a reset of the stack takes
// every leaving entry with it.
//
// While an exit runs the stack takes no touch at all (`shielding`), so that
// the second tap of a double tap lands nowhere, neither on what is leaving
// nor on what it reveals: for the exit's length after a page or sheet
// closes, and for `shieldDuration` ms after a dialog closes (it goes at
// once) or a shown stack is replaced.
class ShownEntries : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Navigator *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    Q_PROPERTY(int leaveDuration READ leaveDuration CONSTANT)
    Q_PROPERTY(int pageLeaveDuration READ pageLeaveDuration CONSTANT)
    Q_PROPERTY(bool shielding READ isShielding NOTIFY shieldingChanged)

public:
    enum Role { LeavingRole = Navigator::TransitionRole + 1 };

    explicit ShownEntries(QObject *parent = nullptr);

    [[nodiscard]] Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator);

    // How long a closed sheet slides down, and a closed page slides out (as it slid in).
    [[nodiscard]] static int leaveDuration() { return 200; }
    [[nodiscard]] static int pageLeaveDuration() { return 250; }
    // How long a closed dialog, or a replaced stack, still shields what is shown.
    [[nodiscard]] static int shieldDuration() { return 250; }
    [[nodiscard]] int leavingCount() const;
    [[nodiscard]] bool isShielding() const { return m_shield.isActive(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void navigatorChanged();
    void shieldingChanged();

private:
    struct Row
    {
        int id = 0;
        Navigator::Kind kind = Navigator::Kind::Page;
        bool leaving = false;
        // A leaving sheet's last values, by role.
        QHash<int, QVariant> kept;
    };

    void rebuild();
    void insert(int first, int last);
    void keepRemoved(int first, int last);
    void applyRemoved();
    void forwardChange(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void finishLeaving(int id);
    // The row of the navigator's row `source`, as it is shown while it lives.
    [[nodiscard]] Row liveRow(int source) const;
    [[nodiscard]] int rowOfId(int id) const;
    // The navigator's row of a shown row that is not leaving.
    [[nodiscard]] int sourceRow(int row) const;
    [[nodiscard]] bool leavingRowCovered(int row) const;
    void refreshLeavingCover(int below);
    // Takes no touch for at least `ms` more.
    void shield(int ms);

    QPointer<Navigator> m_navigator;
    QList<QMetaObject::Connection> m_connections;
    QList<Row> m_rows;
    // What rowsAboutToBeRemoved saw of the rows going, for rowsRemoved.
    QList<Row> m_removing;
    QTimer m_shield;
};
