#include "dialog_handle.h"

#include "app/navigation/navigator.h"
#include "app/navigation/shown_entries.h"

#include <QJSEngine>
#include <QTimer>

DialogHandle::DialogHandle(QObject *parent) : QObject(parent)
{
    // Handed to QML through navigation arguments; the entry, not the engine, decides its life.
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
}

void DialogHandle::attach(Navigator *navigator, int entryId)
{
    m_navigator = navigator;
    m_entryId = entryId;
    m_open = navigator && navigator->contains(entryId);
    m_sheet = m_open && navigator->entry(entryId)->kind == Navigator::Kind::Sheet;
    if (!parent())
        setParent(navigator);
    if (navigator)
        connect(navigator, &Navigator::stackChanged, this, &DialogHandle::onStackChanged);
    Q_EMIT openChanged();
}

bool DialogHandle::isOpen() const
{
    return m_open && m_navigator && m_navigator->contains(m_entryId);
}

bool DialogHandle::close()
{
    return m_navigator && m_navigator->remove(m_entryId);
}

void DialogHandle::onStackChanged()
{
    if (!m_open || (m_navigator && m_navigator->contains(m_entryId)))
        return;
    m_open = false;
    Q_EMIT openChanged();
    // Callers may still be running code of this handle (a button that closed
    // it), and a closed sheet's view draws from it while it slides out.
    if (m_sheet)
        QTimer::singleShot(ShownEntries::leaveDuration(), Qt::PreciseTimer, this, &QObject::deleteLater);
    else
        deleteLater();
}
