/*
 * Holds a map page's zoom limits and its current markers and polylines, found by id or replaced
 * whole. Each setter compares the new list with the held one and signals only on a difference;
 * clear goes through both setters, so it signals only for a list that was not already empty.
 */
#include "page_map.h"

#include <algorithm>

PageMap::PageMap(double minZoom, double maxZoom, QObject *parent)
    : QObject(parent), m_minZoom(minZoom), m_maxZoom(maxZoom)
{}

const MapMarker *PageMap::marker(const QString &id) const
{
    const auto it =
        std::find_if(m_markers.cbegin(), m_markers.cend(), [&id](const MapMarker &m) { return m.id == id; });
    // The pointer points into m_markers, so the next replacing setMarkers leaves it dangling.
    return it == m_markers.cend() ? nullptr : &*it;
}

const MapPolyline *PageMap::polyline(const QString &id) const
{
    const auto it = std::find_if(m_polylines.cbegin(), m_polylines.cend(),
                                 [&id](const MapPolyline &line) { return line.id == id; });
    return it == m_polylines.cend() ? nullptr : &*it;
}

void PageMap::setMarkers(QList<MapMarker> markers)
{
    if (markers == m_markers)
        return;
    m_markers = std::move(markers);
    Q_EMIT markersChanged();
}

void PageMap::setPolylines(QList<MapPolyline> polylines)
{
    if (polylines == m_polylines)
        return;
    m_polylines = std::move(polylines);
    Q_EMIT polylinesChanged();
}

void PageMap::clear()
{
    setMarkers({});
    setPolylines(QList<MapPolyline>{});
}
