/*
 * Ending a session waits until the stored login is cleared. Then, if the app context still exists,
 * it disconnects the socket, resets navigation to the login view and shows the toast either before
 * or after that reset, as the caller chooses.
 */
#include "session_end.h"

#include "app/app_context.h"
#include "app/routes/navigator.h"
#include "app/services/socket_io_service.h"
#include "app/services/user_service.h"
#include "app/utils/common_util.h"

#include <QPointer>

using namespace Qt::StringLiterals;

void SessionEnd::run(AppContext *context, const QString &toast, ToastOrder order)
{
    if (!context || !context->userService())
        return;
    // The callback may run after the context is gone; the QPointer then turns it into nothing.
    QPointer<AppContext> app = context;
    context->userService()->clearLoginStorage([app, toast, order] {
        if (!app)
            return;
        if (SocketIoService *socket = app->socketIoService())
            socket->disconnect();
        CommonUtil *common = app->commonUtil();
        // ToastFirst shows the toast before the stack is replaced, and ToastLast after it.
        if (order == ToastFirst && common)
            common->showToast(toast);
        if (Navigator *navigator = app->navigator())
            navigator->offAll(u"LoginView"_s, {}, false);
        if (order == ToastLast && common)
            common->showToast(toast);
    });
}
