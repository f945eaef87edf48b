#pragma once

#include "app/modules/shared/map_mask_delay.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/page_map.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_types.h"

#include <QPointer>
#include <QTimer>

#include <optional>

// Moves an order's delivery point: the map opens on the point with a marker,
// the marker stays at the centre while the map is dragged, and "确认位置"
// sends the point under it. Closes with true once the server took it.
class CorrectLocationController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showMask READ showMask NOTIFY showMaskChanged)
    Q_PROPERTY(PageMap *map READ map CONSTANT)
    Q_PROPERTY(bool updating READ isUpdating NOTIFY updatingChanged)

public:
    static constexpr auto updatePath = "/order/update_location";
    static constexpr int maskDelayMs = 500;
    static constexpr int markerDelayMs = 800;
    static constexpr int renderFps = 60;
    static constexpr double cameraZoom = 14;
    static constexpr double minZoom = 14;
    static constexpr double maxZoom = 24;
    static constexpr auto markerId = "marker";

    explicit CorrectLocationController(QObject *parent = nullptr);

    [[nodiscard]] bool showMask() const { return m_mask.showMask(); }
    [[nodiscard]] PageMap *map() const { return m_map; }
    [[nodiscard]] bool isUpdating() const { return m_updating.isBusy(); }
    [[nodiscard]] MapController *mapController() const { return m_mapController; }
    [[nodiscard]] std::optional<LatLng> location() const { return m_location; }
    [[nodiscard]] std::optional<LatLng> selectedLatLng() const { return m_selected; }
    [[nodiscard]] std::optional<double> zoom() const { return m_zoom; }
    [[nodiscard]] std::optional<qint64> orderId() const { return m_orderId; }

    // "lat,lng", each the shortest text that reads back the same, whole numbers with ".0".
    [[nodiscard]] static QString locationData(const LatLng &point);

    Q_INVOKABLE void onMapCreated(MapController *controller);
    Q_INVOKABLE void onCameraMoved(const CameraPosition &position);
    Q_INVOKABLE void onCameraMovedEnd(const CameraPosition &position);
    // Asks to confirm, then sends the chosen point.
    Q_INVOKABLE void submitLocation();

Q_SIGNALS:
    void showMaskChanged();
    void updatingChanged();

protected:
    void onInit(const QVariantMap &arguments) override;

private:
    void addMarker();
    void placeMarker(const LatLng &position);
    void updateCamera();
    void sendLocation();

    QPointer<MapController> m_mapController;
    MapMaskDelay m_mask{maskDelayMs};
    QTimer m_markerTimer;
    // The marker follows the camera once it has been drawn.
    bool m_markerShown = false;
    PageMap *m_map = new PageMap(minZoom, maxZoom, this);
    std::optional<LatLng> m_location;
    std::optional<LatLng> m_selected;
    std::optional<double> m_zoom;
    std::optional<qint64> m_orderId;
    BusyGuard m_updating{[this] { Q_EMIT updatingChanged(); }};
    int m_dialogId = 0;
};
