#include "page_controller.h"

#include "app/app_context.h"

PageController::PageController(QObject *parent) : QObject(parent) {}

void PageController::setContext(AppContext *context)
{
    if (m_context == context)
        return;
    m_context = context;
    Q_EMIT contextChanged();
}

void PageController::setEntryId(int id)
{
    if (m_entryId == id)
        return;
    m_entryId = id;
    Q_EMIT entryIdChanged();
}

void PageController::start(const QVariantMap &arguments)
{
    if (m_started)
        return;
    m_started = true;
    onInit(arguments);
}
