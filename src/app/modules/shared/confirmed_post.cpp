/*
 * Runs an order change through up to three steps: the reason sheet, the confirm dialog and the
 * form POST. One BusyGuard is shared by all three, so no sheet, dialog or request starts while a
 * post is in flight. chooseReason records the sheet's entry id, and confirm captures it when the
 * dialog opens. send removes that sheet and closes the page only after a successful answer.
 */
#include "confirmed_post.h"

#include "app/data/models/task_model.h"
#include "app/modules/shared/page_controller.h"
#include "app/navigation/navigator.h"
#include "app/utils/http_util.h"

#include <QPointer>

ConfirmedPost::ConfirmedPost(PageController *page) : QObject(page), m_page(page) {}

void ConfirmedPost::chooseReason(const TaskModel &order, const QString &targetName, ReasonCallback onReason)
{
    // A sheet opened during a post could lead to a second confirmation, and so a duplicate change.
    if (m_busy.isBusy())
        return;
    m_reasonSheet = DialogUtil::showReassign(
        m_page->navigator(),
        [self = QPointer(this), onReason = std::move(onReason)](const AbnormalType &reason,
                                                                const QString &remark) {
            // The QPointer covers a sheet that outlives this object; a reason picked while a post
            // runs is dropped.
            if (self && !self->m_busy.isBusy())
                onReason(reason, remark);
        },
        order, targetName);
}

void ConfirmedPost::confirm(const QString &title, DialogUtil::Options dialog, RequestSource request)
{
    if (m_busy.isBusy())
        return;
    Navigator *navigator = m_page->navigator();
    // The sheet that is still open beneath this dialog closes with the page.
    const int sheet = navigator && m_reasonSheet && navigator->contains(m_reasonSheet) ? m_reasonSheet : 0;
    dialog.onConfirm = [self = QPointer(this), request = std::move(request), sheet] {
        if (self)
            self->send(request(), sheet);
    };
    DialogUtil::showDialog(navigator, title, std::move(dialog));
}

void ConfirmedPost::send(const Request &request, int sheet)
{
    // A second confirmation arriving before the first answer fails here and sends nothing.
    if (!m_busy.take())
        return;
    HttpUtil(m_page->api())
        .post(request.path, request.fields, this,
              [this, sheet](const HttpUtil::Answer &answer) {
                  // Released before the success check, so after a failed post the user can confirm
                  // again.
                  m_busy.release();
                  if (!HttpUtil::succeeded(answer))
                      return;
                  if (Navigator *navigator = m_page->navigator(); navigator && sheet)
                      navigator->remove(sheet, true);
                  m_page->close(true);
              },
              {.useLoading = true});
}
