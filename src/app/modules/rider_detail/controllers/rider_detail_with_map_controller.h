#pragma once

#include "app/data/models/location.h"
#include "app/data/models/mission_plan.h"
#include "app/modules/rider_detail/controllers/rider_panel_controller.h"
#include "app/modules/shared/map_mask_delay.h"
#include "app/modules/shared/page_map.h"
#include "app/utils/http_util.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_types.h"

#include <QHash>
#include <QList>
#include <QPointer>

#include <optional>

// The rider on a map with the mission plan: the rider's marker, the route
// through the plan's points with a marker per stop, the length of each leg,
// and the first leg from the rider. Every load replaces markers and lines
// whole; the answers of a load a refresh overtook are dropped.
class RiderDetailWithMapController : public RiderPanelController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showMask READ showMask NOTIFY showMaskChanged)
    Q_PROPERTY(PageMap *map READ map CONSTANT)

public:
    static constexpr int maskDelayMs = 500;
    static constexpr double cameraZoom = 15;
    static constexpr double minZoom = 13;
    static constexpr double maxZoom = 25;
    static constexpr QRgb routeColor = 0xFF8EB0F5u;
    static constexpr QRgb firstLegColor = 0xFF0855F2u;
    static constexpr double lineWidth = 7;
    static inline const QString riderMarkerId = QStringLiteral("rider");
    static inline const QString routeId = QStringLiteral("route");
    static inline const QString firstLegId = QStringLiteral("firstLeg");

    explicit RiderDetailWithMapController(QObject *parent = nullptr);

    [[nodiscard]] bool showMask() const { return m_mask.showMask(); }
    [[nodiscard]] PageMap *map() const { return m_map; }
    [[nodiscard]] const QList<MissionPlan> &missionPlans() const { return m_missionPlans; }
    [[nodiscard]] std::optional<Location> riderLocation() const { return m_riderLocation; }
    [[nodiscard]] MapController *mapController() const { return m_mapController; }

    // The pictures are drawn for this device pixel ratio (the screen's by default).
    void setPixelRatio(qreal ratio) { m_pixelRatio = ratio; }
    [[nodiscard]] qreal pixelRatio() const { return m_pixelRatio; }

    // Loads the rider's position, then the plan, and redraws the map.
    Q_INVOKABLE void fetchDetail();
    // The map view is ready: 60 frames per second, the mask lifted, the camera on the rider.
    Q_INVOKABLE void onMapCreated(MapController *controller);
    // Forces the rider offline, then reloads the map.
    Q_INVOKABLE void offlineRider();
    // Opens the order of a stop.
    void onTapOrderMarker(qint64 orderId);
    // Moves the camera a little south of `location`, so the rider shows above the sheet.
    void updateCamera(const Location &location);

Q_SIGNALS:
    void showMaskChanged();

protected:
    // After the page's first frame: the first load.
    void onReady() override { fetchDetail(); }

private:
    void takeDetail(const HttpAnswer &answer, AnswerTickets::Ticket load);
    void takePlan(const HttpUtil::Answer &answer);
    void addStop(QList<MapMarker> &markers, int number, const MissionPlan &point);
    void addDistanceMarker(QList<MapMarker> &markers, int number) const;
    void onMarkerTapped(const QString &markerId);

    MapMaskDelay m_mask{maskDelayMs};
    QPointer<MapController> m_mapController;
    QList<MissionPlan> m_missionPlans;
    PageMap *m_map = new PageMap(minZoom, maxZoom, this);
    // Stop marker ids and the orders they open.
    QHash<QString, qint64> m_stopOrders;
    std::optional<Location> m_riderLocation;
    qreal m_pixelRatio;
    // The detail load and its plan: an answer to an older load is dropped.
    enum Load { Detail };
    AnswerTickets m_tickets;
};
