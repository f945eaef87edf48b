#include "page_controller.h"

#include "app/navigation/container.h"
#include "app/navigation/navigator.h"
#include "app/utils/api_client.h"
#include "app/utils/common_util.h"

#include <QGuiApplication>
#include <QStyleHints>

PageController::PageController(QObject *parent) : QObject(parent) {}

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

void PageController::ready()
{
    if (!m_started || m_ready)
        return;
    m_ready = true;
    onReady();
}

void PageController::close(const QVariant &result)
{
    if (m_navigator && m_entryId)
        m_navigator->remove(m_entryId, result);
}

void PageController::setResult(const QVariant &result)
{
    if (m_navigator && m_entryId)
        m_navigator->setResult(m_entryId, result);
}

void PageController::toast(const QString &text) const
{
    if (m_commonUtil)
        m_commonUtil->showToast(text);
}

void PageController::forgetWhenPageCloses()
{
    if (!m_navigator || !m_container || !m_navigator->contains(m_entryId))
        return;
    // A page leaves the stack before its view is destroyed; a page of the
    // same kind built meanwhile (the stack replaced) must get a controller of
    // its own, not this one, which goes with the old view. The shell builds
    // the new view while the stack's rows are being replaced, before
    // stackChanged: a replaced stack is forgotten as it is about to go.
    connect(m_navigator, &Navigator::modelAboutToBeReset, this, [this] {
        if (m_container)
            m_container->forget(this);
    });
    connect(m_navigator, &Navigator::stackChanged, this, [this] {
        if (!m_navigator || m_navigator->contains(m_entryId) || !m_container)
            return;
        m_container->forget(this);
        disconnect(m_navigator, &Navigator::stackChanged, this, nullptr);
        onPageLeft();
    });
}

int BusyGuard::doubleTapMs()
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}
