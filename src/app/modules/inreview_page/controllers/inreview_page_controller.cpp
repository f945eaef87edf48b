#include "inreview_page_controller.h"

#include "app/app_context.h"
#include "app/modules/splash_view/controllers/splash_view_controller.h"
#include "app/routes/navigator.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"

using namespace Qt::StringLiterals;

InreviewPageController::InreviewPageController(QObject *parent) : PageController(parent) {}

void InreviewPageController::refreshStatus()
{
    HttpUtil(context()).post(
        u"/login/get_review_status"_s, {}, this,
        [this](const HttpUtil::Answer &answer) {
            AppContext *c = context();
            if (!HttpUtil::succeeded(answer) || !c)
                return;
            const QVariant flag = answer->value(u"isInReview"_s);
            const bool inReview = flag.typeId() == QMetaType::Bool && flag.toBool();
            if (c->userService())
                c->userService()->setInReview(inReview);
            if (inReview || !c->navigator())
                return;
            // Review has ended. Reached after a 1003 nobody is signed in, so the
            // user must sign in now; a signed-in user goes to their first page.
            const std::optional<UserModel> user =
                c->userService() ? c->userService()->currentUser() : std::nullopt;
            c->navigator()->offAll(user && user->token ? SplashViewController::homePageFor(*user) : u"LoginView"_s);
        },
        {.useLoading = true});
}

void InreviewPageController::openSettings()
{
    if (Navigator *navigator = context() ? context()->navigator() : nullptr)
        navigator->to(u"SettingPageView"_s);
}
