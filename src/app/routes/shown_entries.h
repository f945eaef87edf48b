#pragma once

#include "app/routes/navigator.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The entries the page stack draws: the navigator's, in its order, and each
// closed sheet for as long as it takes to leave. The navigator forgets a
// closed entry at once (its result is delivered, the entry beneath is on
// top); a sheet's view stays here, with `leaving` true, for `leaveDuration`
// ms while it slides down, and takes no touch meanwhile. Dialogs and pages
// go at once; a reset of the stack takes every leaving sheet with it.
class ShownEntries : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Navigator *navigator READ navigator WRITE setNavigator NOTIFY navigatorChanged)
    Q_PROPERTY(int leaveDuration READ leaveDuration CONSTANT)

public:
    enum Role { LeavingRole = Navigator::CoveredRole + 1 };

    explicit ShownEntries(QObject *parent = nullptr);

    [[nodiscard]] Navigator *navigator() const { return m_navigator; }
    void setNavigator(Navigator *navigator);

    [[nodiscard]] static int leaveDuration() { return 200; }
    [[nodiscard]] int leavingCount() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void navigatorChanged();

private:
    struct Row
    {
        int id = 0;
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

    QPointer<Navigator> m_navigator;
    QList<QMetaObject::Connection> m_connections;
    QList<Row> m_rows;
    // What rowsAboutToBeRemoved saw of the rows going, for rowsRemoved.
    QList<Row> m_removing;
};
