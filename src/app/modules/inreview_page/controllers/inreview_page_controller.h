#pragma once

#include "app/modules/shared/page_controller.h"

class Session;
class UserService;

// The page shown while the account is under review: asks the server again
// on request (one question at a time), and once by itself when a cold start
// opened it, and moves on once review has ended.
class InreviewPageController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    // Keeps the review flag.
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    // Opens the user's first page once review has ended.
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY servicesChanged)

public:
    static constexpr auto reviewStatusPath = "/login/get_review_status";

    explicit InreviewPageController(QObject *parent = nullptr);

    Q_INVOKABLE void refreshStatus();
    Q_INVOKABLE void openSettings();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    BusyGuard m_refreshing{BusyGuard::AndDoubleTaps};
    bool m_ended = false;

    STATION_SERVICE(UserService, userService, setUserService)
    STATION_SERVICE(Session, session, setSession)
};
