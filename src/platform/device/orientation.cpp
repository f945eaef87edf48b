#include "orientation.h"

#include "app/app_context.h"

Orientation::Orientation(QObject *parent) : QObject(parent) {}

Orientation *Orientation::create(QQmlEngine *, QJSEngine *)
{
    return AppContext::qmlInstance(&AppContext::orientation);
}

void Orientation::setAllowed(AllowedSet allowed, Allowed preferred)
{
    if (!allowed.testFlag(preferred))
        preferred = allowed.testFlag(PortraitUp) ? PortraitUp : LandscapeRight;
    if (m_allowed == allowed && m_preferred == preferred)
        return;
    m_allowed = allowed;
    m_preferred = preferred;
    Q_EMIT changed();
}
