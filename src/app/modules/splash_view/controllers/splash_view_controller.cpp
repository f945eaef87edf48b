#include "splash_view_controller.h"

#include "app/routes/navigator.h"
#include "app/services/session.h"
#include "app/services/user_service.h"

SplashViewController::SplashViewController(QObject *parent) : PageController(parent) {}

void SplashViewController::decide()
{
    if (m_decided)
        return;
    m_decided = true;
    const std::optional<UserModel> user = userService() ? userService()->currentUser() : std::nullopt;
    // The token alone decides; the stored review state is not consulted.
    if (!user || !user->token) {
        if (navigator())
            navigator()->offAll(Page::Login, {}, false);
        return;
    }
    if (session())
        session()->begin(*user);
}
