#pragma once

#include "platform/map/map_types.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What a map page draws on its MapView: the zoom limits, given once, and the
// markers and lines, which the page's controller replaces whole as its loads
// come back. The controller holds one and hands it to its view, which binds
// all four:
//
//     MapView {
//         minZoom: root.controller.map.minZoom
//         maxZoom: root.controller.map.maxZoom
//         markers: root.controller.map.markers
//         polylines: root.controller.map.polylines
//     }
//
// Setting what is already drawn tells nobody, so the view redraws only on a change.
class PageMap : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Held by a map page's controller")
    Q_PROPERTY(double minZoom READ minZoom CONSTANT)
    Q_PROPERTY(double maxZoom READ maxZoom CONSTANT)
    Q_PROPERTY(QList<MapMarker> markers READ markers NOTIFY markersChanged)
    Q_PROPERTY(QList<MapPolyline> polylines READ polylines NOTIFY polylinesChanged)

public:
    PageMap(double minZoom, double maxZoom, QObject *parent);

    [[nodiscard]] double minZoom() const { return m_minZoom; }
    [[nodiscard]] double maxZoom() const { return m_maxZoom; }
    [[nodiscard]] const QList<MapMarker> &markers() const { return m_markers; }
    [[nodiscard]] const QList<MapPolyline> &polylines() const { return m_polylines; }
    // The marker or line with `id`; nullptr for none.
    [[nodiscard]] const MapMarker *marker(const QString &id) const;
    [[nodiscard]] const MapPolyline *polyline(const QString &id) const;

    void setMarkers(QList<MapMarker> markers);
    void setPolylines(QList<MapPolyline> polylines);
    // Lines kept by id are drawn in the order of their ids.
    void setPolylines(const QMap<QString, MapPolyline> &polylines) { setPolylines(polylines.values()); }
    void clear();

Q_SIGNALS:
    void markersChanged();
    void polylinesChanged();

private:
    double m_minZoom;
    double m_maxZoom;
    QList<MapMarker> m_markers;
    QList<MapPolyline> m_polylines;
};
