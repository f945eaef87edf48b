#pragma once

#include "app/modules/shared/page_controller.h"

class Session;
class UserService;

// Decides where the app starts (at every cold start and after a shop
// switch): the login page without a stored session, the review page for a
// stored user whose review state is true, otherwise the session begins and
// the user's first page opens. It decides after the page's first frame, so
// that the white page shows before the next one is built, and not before the
// stored session is restored.
class SplashViewController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UserService *userService READ userService WRITE setUserService NOTIFY servicesChanged)
    Q_PROPERTY(Session *session READ session WRITE setSession NOTIFY servicesChanged)

public:
    explicit SplashViewController(QObject *parent = nullptr);

    // Runs the decision once, as soon as the stored session is restored; later calls do nothing.
    void decide();
    [[nodiscard]] bool hasDecided() const { return m_decided; }

protected:
    void onReady() override { decide(); }

private:
    bool m_decided = false;
    bool m_waiting = false;

    STATION_SERVICE(UserService, userService, setUserService)
    STATION_SERVICE(Session, session, setSession)
};
