#include "splash_view_controller.h"

#include "app/navigation/navigator.h"
#include "app/services/session.h"
#include "app/services/user_service.h"

SplashViewController::SplashViewController(QObject *parent) : PageController(parent) {}

void SplashViewController::decide()
{
    if (m_decided)
        return;
    // The stored session's token is still on its way from protected storage.
    if (userService() && userService()->isRestoringSession()) {
        if (!m_waiting) {
            m_waiting = true;
            connect(userService(), &UserService::sessionRestored, this, &SplashViewController::decide,
                    Qt::SingleShotConnection);
        }
        return;
    }
    m_decided = true;
    const std::optional<UserModel> user = userService() ? userService()->currentUser() : std::nullopt;
    if (!user || !user->token) {
        if (navigator())
            navigator()->offAll(Page::Login, {}, false);
        return;
    }
    if (!session())
        return;
    // An account under review reaches the station's pages only once the
    // review page has heard from the server that the review has ended.
    if (userService()->isInReview())
        session()->awaitReview(*user, Session::Review::Stored);
    else
        session()->begin(*user);
}
