/*
 * Tells the pending page whether it sits at the bottom of the navigator stack, and opens the
 * settings page from it.
 */
#include "app/widgets/shell/pending_page_controller.h"

#include "app/navigation/navigator.h"

void PendingPageController::onInit(const QVariantMap &)
{
    const Navigator *stack = navigator();
    // The page is at the root when the first entry of the stack has this page's entry id. Without
    // a navigator or entries it is not.
    const bool atRoot = stack && !stack->entries().isEmpty() && stack->entries().constFirst().id == entryId();
    if (atRoot == m_atRoot)
        return;
    m_atRoot = atRoot;
    Q_EMIT atRootChanged();
}

void PendingPageController::openSettings()
{
    if (navigator())
        navigator()->to(Page::SettingPage);
}
