#pragma once

#include "app/modules/shared/map_mask_delay.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/page_map.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_types.h"

#include <QPointer>

#include <optional>

// Where one order stands: the point it was finished at (or, without one, its
// own location) and its delivery point, joined by a line, drawn once when the
// map is ready with the camera close on the delivery point. Sends nothing.
class OrderLocationMapController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showMask READ showMask NOTIFY showMaskChanged)
    Q_PROPERTY(PageMap *map READ map CONSTANT)

public:
    static constexpr int maskDelayMs = 500;
    static constexpr double cameraZoom = 18;
    static constexpr double minZoom = 6;
    static constexpr double maxZoom = 24;
    static constexpr double lineWidth = 7;
    static constexpr auto lineId = "line";

    explicit OrderLocationMapController(QObject *parent = nullptr);

    [[nodiscard]] bool showMask() const { return m_mask.showMask(); }
    [[nodiscard]] PageMap *map() const { return m_map; }
    [[nodiscard]] MapController *mapController() const { return m_mapController; }

    [[nodiscard]] std::optional<LatLng> location() const { return m_location; }
    [[nodiscard]] std::optional<LatLng> finishedLocation() const { return m_finishedLocation; }
    [[nodiscard]] std::optional<LatLng> finalLocation() const { return m_finalLocation; }

    // The map is ready: lift the mask later, draw the markers and the line, move the camera.
    Q_INVOKABLE void onMapCreated(MapController *controller);

Q_SIGNALS:
    void showMaskChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    void addMarkers();
    [[nodiscard]] QList<LatLng> linePoints() const;
    void addPolyline();
    void updateCamera();

    QPointer<MapController> m_mapController;
    MapMaskDelay m_mask{maskDelayMs};
    PageMap *m_map = new PageMap(minZoom, maxZoom, this);
    std::optional<LatLng> m_location;
    std::optional<LatLng> m_finishedLocation;
    std::optional<LatLng> m_finalLocation;
};
