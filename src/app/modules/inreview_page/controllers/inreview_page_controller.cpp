#include "inreview_page_controller.h"

#include "app/navigation/navigator.h"
#include "app/services/session.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"

using namespace Qt::StringLiterals;

InreviewPageController::InreviewPageController(QObject *parent) : PageController(parent) {}

void InreviewPageController::onInit(const QVariantMap &arguments)
{
    // The review flag was kept from an earlier sign-in: the review may have ended since.
    if (arguments.value(QString::fromLatin1(Session::askOnOpenKey)).toBool())
        refreshStatus();
}

void InreviewPageController::refreshStatus()
{
    // A second tap while the server is asked, or once the page is on its way
    // out, would ask again and replace the stack twice.
    if (m_ended || !m_refreshing.take())
        return;
    HttpUtil(api()).post(QString::fromLatin1(reviewStatusPath), {}, this,
                         [this](const HttpUtil::Answer &answer) {
                             m_refreshing.release();
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             const QVariant flag = answer->value(u"isInReview"_s);
                             const bool inReview = flag.typeId() == QMetaType::Bool && flag.toBool();
                             if (userService())
                                 userService()->setInReview(inReview);
                             // Review has ended. Reached after a 1003 nobody is signed in, so the
                             // user must sign in now; a signed-in user goes to their first page.
                             if (!inReview && session()) {
                                 m_ended = true;
                                 session()->openHome();
                             }
                         },
                         {.useLoading = true});
}

void InreviewPageController::openSettings()
{
    if (navigator())
        navigator()->to(Page::SettingPage);
}
