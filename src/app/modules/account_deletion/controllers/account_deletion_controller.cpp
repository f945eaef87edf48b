/*
 * Runs account deletion in two steps. deleteAccount only shows a confirm dialog, and the dialog's
 * confirm callback calls sendDeletion, which posts the request under the busy guard.
 */
#include "account_deletion_controller.h"

#include "app/modules/shared/dialog_util.h"
#include "app/services/session.h"
#include "app/services/user_service.h"
#include "app/utils/http_util.h"

using namespace Qt::StringLiterals;

AccountDeletionController::AccountDeletionController(QObject *parent) : PageController(parent) {}

QString AccountDeletionController::mobile() const
{
    // Gives empty text when no user service is set, nobody is signed in, or the user has no
    // mobile.
    const auto user = userService() ? userService()->currentUser() : std::nullopt;
    return user && user->mobile ? *user->mobile : QString();
}

void AccountDeletionController::deleteAccount()
{
    if (m_busy.isBusy())
        return;
    DialogUtil::showDialog(navigator(), u"提示"_s,
                           {.content = u"确认要注销账号吗? 注销一段时间内将不能重新注册"_s,
                            .onConfirm = [self = QPointer(this)] {
                                if (self)
                                    self->sendDeletion();
                            }});
}

void AccountDeletionController::sendDeletion()
{
    // take fails while a request is already running, so a second confirm sends nothing.
    if (!m_busy.take())
        return;
    HttpUtil(api()).post(QString::fromLatin1(deletePath), {}, this,
                         [this](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer)) {
                                 // The guard is released only on failure, so the user can try
                                 // again.
                                 m_busy.release();
                                 return;
                             }
                             if (session())
                                 session()->end(u"操作成功"_s, Session::ToastFirst);
                         },
                         {.useLoading = true});
}
