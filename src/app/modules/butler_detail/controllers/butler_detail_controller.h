#pragma once

#include "app/data/models/location.h"
#include "app/data/models/mission_plan.h"
#include "app/data/models/rider_model.h"
#include "app/data/models/user_detail.h"
#include "app/modules/shared/map_mask_delay.h"
#include "app/modules/shared/page_controller.h"
#include "app/modules/shared/page_map.h"
#include "app/modules/shared/role_switch.h"
#include "app/modules/shared/staff_config.h"
#include "app/utils/http_answer.h"
#include "app/widgets/worker_card.h"
#include "platform/map/map_controller.h"
#include "platform/map/map_types.h"

#include <QImage>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QVariant>

#include <memory>
#include <optional>

class UrlUtil;

// One butler on a map: the route up to the next pick-up with its legs
// labelled, the deliveries before it, every pick-up with the stops after it,
// and a sheet with the call, role, type, order limit and communities. The
// limit and type change the opener's record in place; a role switch closes
// the page with true.
class ButlerDetailController : public PageController
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(UrlUtil *urlUtil READ urlUtil WRITE setUrlUtil NOTIFY servicesChanged)
    Q_PROPERTY(bool showMask READ showMask NOTIFY showMaskChanged)
    Q_PROPERTY(WorkerCard butler READ butlerCard NOTIFY butlerChanged)
    Q_PROPERTY(int communityCount READ communityCount NOTIFY userDetailChanged)
    Q_PROPERTY(PageMap *map READ map CONSTANT)

public:
    static constexpr int maskDelayMs = 500;
    static constexpr int cameraMs = 250;
    static constexpr double cameraZoom = 15;
    static constexpr double minZoom = 5;
    static constexpr double maxZoom = 25;
    static constexpr auto routeId = "route";
    static constexpr auto firstLegId = "firstLeg";
    static constexpr auto orderMarkerPrefix = "order:";

    explicit ButlerDetailController(QObject *parent = nullptr);

    [[nodiscard]] bool showMask() const { return m_mask.showMask(); }
    [[nodiscard]] const RiderModel &butler() const { return *m_butler; }
    [[nodiscard]] WorkerCard butlerCard() const { return WorkerCard::of(*m_butler); }
    [[nodiscard]] int communityCount() const { return int(m_userDetail.communityCount.value_or(0)); }
    [[nodiscard]] const QList<MissionPlan> &missionPlans() const { return m_missionPlans; }
    [[nodiscard]] PageMap *map() const { return m_map; }
    [[nodiscard]] const RoleSwitch &roleSwitch() const { return m_roleSwitch; }

    Q_INVOKABLE void onMapCreated(MapController *controller);
    Q_INVOKABLE void fetchDetail();
    Q_INVOKABLE void onMarkerTapped(const QString &markerId);
    Q_INVOKABLE void callButler();
    Q_INVOKABLE void addMaxTakeCount();
    Q_INVOKABLE void reduceMaxTakeCount();
    Q_INVOKABLE void switchUserType();
    Q_INVOKABLE void showRoleDrop(QPointF offset = {}, QSizeF size = {});
    Q_INVOKABLE void switchRole(int userType);
    Q_INVOKABLE void openCommunities();

    // A leg's length: "" for 0, "1.5km" from 1000 m, else "850.0m".
    [[nodiscard]] static QString getDistance(qint64 metres);
    // A numbered marker on `background`, with `unit` after the number when given.
    [[nodiscard]] static QImage generateImage(int number, const QString &background, int size, qreal ratio,
                                              std::optional<int> fontSize = {}, const QString &unit = {});
    // Where generateImage starts a number without a unit.
    [[nodiscard]] static QPointF textOrigin(int number, int size, qreal ratio);
    [[nodiscard]] static QImage distanceImage(qint64 metres, qreal ratio);

Q_SIGNALS:
    void showMaskChanged();
    void butlerChanged();
    void userDetailChanged();
    // The opener's record was changed in place: its rows redraw.
    void recordChanged();

protected:
    void onInit(const QVariantMap &arguments) override;
    // After the page's first frame: the detail, then the plan.
    void onReady() override { fetchDetail(); }

private:
    [[nodiscard]] QVariant userId() const;
    void updateCamera();
    // The plan answer on success, nothing after a failure.
    void applyPlans(const std::optional<HttpAnswer> &answer);
    // The plan's markers; `stop` is the first pick-up's index, -1 without one.
    void addMarkers(QList<MapMarker> &markers, qsizetype stop) const;

    QPointer<MapController> m_mapController;
    MapMaskDelay m_mask{maskDelayMs};
    std::shared_ptr<RiderModel> m_butler = std::make_shared<RiderModel>();
    UserDetail m_userDetail;
    std::optional<LatLng> m_location;
    QList<MissionPlan> m_missionPlans;
    PageMap *m_map = new PageMap(minZoom, maxZoom, this);
    // The detail load and its plan: an answer to an older load is dropped.
    enum Load { Detail };
    AnswerTickets m_tickets;
    // The limit and the type, each change in turn.
    StaffConfig *m_config;
    RoleSwitch m_roleSwitch{this};

    STATION_SERVICE(UrlUtil, urlUtil, setUrlUtil)
};
