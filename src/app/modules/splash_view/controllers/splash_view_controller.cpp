#include "splash_view_controller.h"

#include "app/app_context.h"
#include "app/routes/navigator.h"
#include "app/services/socket_io_service.h"
#include "app/services/user_service.h"
#include "env.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int vehicleManagerType = 7;
}

SplashViewController::SplashViewController(QObject *parent) : PageController(parent) {}

void SplashViewController::decide()
{
    if (m_decided)
        return;
    m_decided = true;
    AppContext *c = context();
    if (!c || !c->navigator())
        return;

    const std::optional<UserModel> user = c->userService() ? c->userService()->currentUser() : std::nullopt;
    // The token alone decides; the stored review state is not consulted.
    if (!user || !user->token) {
        c->navigator()->offAll(u"LoginView"_s, {}, false);
        return;
    }
    if (c->socketIoService() && user->id)
        c->socketIoService()->startCon(*user->id, *user->token);
    if (c->env())
        c->env()->setVehicleEnabled(!user->isLimited.value_or(false));
    c->navigator()->offAll(homePageFor(*user), {}, false);
}

QString SplashViewController::homePageFor(const UserModel &user)
{
    return user.userType == vehicleManagerType ? u"ThirdVehicleListView"_s : u"MainTabView"_s;
}
