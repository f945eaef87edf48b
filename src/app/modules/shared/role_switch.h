#pragma once

#include "app/modules/shared/page_controller.h"

#include <QObject>
#include <QString>
#include <QStringList>

// Announces each role switch the server accepted: the page closes with true
// for the list it was opened from, and the list of the new role, which holds
// nobody's record yet, reloads on `switched`.
class RoleSwitches : public QObject
{
    Q_OBJECT

Q_SIGNALS:
    // `userId` now has `userType` (1 rider, 2 loader, 3 butler).
    void switched(qint64 userId, int userType);
};

// The role switch of the staff detail pages: the role sheet, a confirmation,
// then "/shop/user/switch_type". It belongs to the page's controller; after a
// success the page closes its own entry, once, with true, and while the
// request runs a second confirmation sends nothing.
class RoleSwitch : public QObject
{
    Q_OBJECT

public:
    static constexpr auto path = "/shop/user/switch_type";

    explicit RoleSwitch(PageController *page);

    // The sheet's rows; row i is user type i + 1.
    [[nodiscard]] static QStringList roleTitles();
    // "骑手", "装货人员", "管家" for user types 1 to 3; empty otherwise.
    [[nodiscard]] static QString roleName(int userType);

    // Opens the role sheet for the person; a choice goes on to switchRole.
    void showRoleDrop(qint64 userId, const QString &name);
    // Asks to confirm turning the person into `userType`, then sends it.
    void switchRole(qint64 userId, const QString &name, int userType);

    [[nodiscard]] bool isSending() const { return m_sending.isBusy(); }

    // Hears every switch the server accepted, for the lists of the new role.
    [[nodiscard]] static RoleSwitches *switches();

private:
    void send(qint64 userId, int userType);

    PageController *m_page;
    BusyGuard m_sending;
    bool m_switched = false;
};
