#pragma once

#include "app/modules/shared/page_controller.h"

class Session;
class UserService;

// Asks the server to delete the signed-in account and, once it has, ends the
// session on the phone as a logout does.
class AccountDeletionController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY servicesChanged)
    Q_PROPERTY(QString mobile READ mobile NOTIFY servicesChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    static constexpr auto deletePath = "/user/delete";

    explicit AccountDeletionController(QObject *parent = nullptr);

    [[nodiscard]] QString mobile() const;
    [[nodiscard]] bool isBusy() const { return m_busy.isBusy(); }

    // Opens the confirm dialog; confirming sends the request. Ignored while one runs.
    Q_INVOKABLE void deleteAccount();

Q_SIGNALS:
    void busyChanged();

private:
    void sendDeletion();

    // Kept after a success: the session ends and the page goes.
    BusyGuard m_busy{[this] { Q_EMIT busyChanged(); }};

    STATION_SERVICE(UserService, userService, setUserService)
    STATION_SERVICE(Session, session, setSession)
};
