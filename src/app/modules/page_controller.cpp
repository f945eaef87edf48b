#include "page_controller.h"

#include "app/app_context.h"
#include "app/routes/container.h"
#include "app/routes/navigator.h"

PageController::PageController(QObject *parent) : QObject(parent) {}

void PageController::setContext(AppContext *context)
{
    if (m_context == context)
        return;
    m_context = context;
    Q_EMIT contextChanged();
}

AppContext *PageController::app() const
{
    return m_context ? m_context : AppContext::current();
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
    forgetWhenPageCloses();
    onInit(arguments);
}

void PageController::forgetWhenPageCloses()
{
    Navigator *navigator = m_context ? m_context->navigator() : nullptr;
    if (!navigator || !m_context->container() || !navigator->contains(m_entryId))
        return;
    // A page leaves the stack before its view is destroyed; a page of the
    // same kind built meanwhile (the stack replaced) must get a controller of
    // its own, not this one, which goes with the old view.
    connect(navigator, &Navigator::stackChanged, this, [this, navigator] {
        if (navigator->contains(m_entryId) || !m_context || !m_context->container())
            return;
        m_context->container()->forget(this);
        disconnect(navigator, &Navigator::stackChanged, this, nullptr);
    });
}
