/*
 * Declares the location-map page controller. QML gets the mask flag and the PageMap, and sends in
 * the map's creation and its camera moves. The point and the edit flag are read once, at init.
 */
#pragma once

#include "app/modules/shared/map_mask_delay.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/page_map.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_types.h"

#include <QPointer>

#include <optional>

// One point on a map, close up. With "canModify" its marker can be dragged
// and follows the map's centre; the point chosen is neither kept nor sent.
class VehicleLocationMapController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showMask READ showMask NOTIFY showMaskChanged)
    Q_PROPERTY(PageMap *map READ map CONSTANT)

public:
    static constexpr int maskDelayMs = 500;
    // The zoom used when the camera moves to the point. minZoom and maxZoom are the bounds handed
    // to the PageMap.
    static constexpr double cameraZoom = 18;
    static constexpr double minZoom = 6;
    static constexpr double maxZoom = 24;
    // The id of the only marker; setMarkerAt replaces it rather than adding a second one.
    static constexpr auto markerId = "location";

    explicit VehicleLocationMapController(QObject *parent = nullptr);

    [[nodiscard]] bool showMask() const { return m_mask.showMask(); }
    [[nodiscard]] PageMap *map() const { return m_map; }
    [[nodiscard]] std::optional<LatLng> location() const { return m_location; }
    [[nodiscard]] bool canModify() const { return m_canModify; }

    Q_INVOKABLE void onMapCreated(MapController *controller);
    Q_INVOKABLE void onCameraMoved(const CameraPosition &position);

Q_SIGNALS:
    void showMaskChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    void setMarkerAt(const std::optional<LatLng> &position, bool draggable);
    void updateCamera();

    // A QPointer, so a destroyed map controller reads as null and updateCamera skips it.
    QPointer<MapController> m_mapController;
    MapMaskDelay m_mask{maskDelayMs};
    PageMap *m_map = new PageMap(minZoom, maxZoom, this);
    // Empty when the arguments held no valid location; the camera then falls back to
    // MapController::defaultTarget.
    std::optional<LatLng> m_location;
    bool m_canModify = false;
};
