/*
 * Keeps the set of allowed orientations and a preferred one that is always corrected to be a
 * member of the set.
 */
#include "orientation.h"

Orientation::Orientation(QObject *parent) : QObject(parent) {}

void Orientation::setAllowed(AllowedSet allowed, Allowed preferred)
{
    // Example: allowing only LandscapeRight with the default PortraitUp preference makes
    // LandscapeRight preferred.
    if (!allowed.testFlag(preferred))
        preferred = allowed.testFlag(PortraitUp) ? PortraitUp : LandscapeRight;
    if (m_allowed == allowed && m_preferred == preferred)
        return;
    m_allowed = allowed;
    m_preferred = preferred;
    Q_EMIT changed();
}
