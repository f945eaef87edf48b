/*
 * Shows a rider on a map with their planned route. fetchDetail posts for the rider's detail.
 * takeDetail places the rider marker, moves the camera and asks for the mission plan. takePlan
 * then adds the route line, numbered stop markers, leg distance labels and the first leg from the
 * rider to the first stop. A ticket issued for each detail load keeps the answers of an older load
 * off the map. Tapping a stop linked to an order opens that order's detail. The camera moves once
 * both the map and a rider location exist, whichever comes last.
 */
#include "rider_detail_with_map_controller.h"

#include "app/modules/shared/staff_requests.h"
#include "app/navigation/navigator.h"
#include "app/utils/marker_images.h"
#include "app/utils/order_detail_opener.h"
#include "app/utils/ui_util.h"
#include "platform/map/map_controller.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

// Missing coordinates become 0.
LatLng latLng(const Location &location)
{
    return {location.lat.value_or(0), location.lng.value_or(0)};
}

LatLng latLng(const MissionPlan &point)
{
    return {point.lat.value_or(0), point.lon.value_or(0)};
}

} // namespace

RiderDetailWithMapController::RiderDetailWithMapController(QObject *parent)
    : RiderPanelController(parent), m_pixelRatio(UIUtil::devicePixelRatio())
{
    connect(&m_mask, &MapMaskDelay::changed, this, &RiderDetailWithMapController::showMaskChanged);
}

void RiderDetailWithMapController::onMapCreated(MapController *controller)
{
    if (!controller)
        return;
    m_mapController = controller;
    controller->setRenderFps(60);
    // UniqueConnection keeps a repeated call with the same map from connecting the tap handler
    // twice.
    connect(controller, &MapController::markerTapped, this, &RiderDetailWithMapController::onMarkerTapped,
            Qt::UniqueConnection);
    m_mask.start();
    // A location that arrived before the map was created is applied now, because updateCamera did
    // nothing without a map.
    if (m_riderLocation)
        updateCamera(*m_riderLocation);
}

void RiderDetailWithMapController::updateCamera(const Location &location)
{
    if (!m_mapController)
        return;
    m_mapController->moveCamera(
        {MarkerImages::cameraTarget(latLng(location), m_pixelRatio), cameraZoom, 0, 0}, true, 250);
}

void RiderDetailWithMapController::fetchDetail()
{
    // Without a rider id nothing is sent.
    if (!rider().id)
        return;
    // takePlan's request later checks this same ticket with isShown, so a plan from an older load
    // is not drawn over a newer one.
    const AnswerTickets::Ticket load = m_tickets.issue(Detail);
    HttpUtil(api()).post(QString::fromLatin1(StaffRequests::detailPath), {{u"userId"_s, *rider().id}}, this,
                         [this, load](const HttpUtil::Answer &answer) {
                             // A refresh that fails leaves the load before it shown.
                             if (HttpUtil::succeeded(answer) && m_tickets.take(Detail, load))
                                 takeDetail(*answer, load);
                         },
                         {.useLoading = true});
}

void RiderDetailWithMapController::takeDetail(const HttpAnswer &answer, AnswerTickets::Ticket load)
{
    const QJsonValue location = answer.json(u"location"_s);
    // If the answer has no location object, the map keeps what it showed and no plan is requested.
    if (!location.isObject())
        return;
    m_riderLocation = Location::fromJson(location.toObject());

    // The stop markers are about to be replaced, so their order links go too.
    m_stopOrders.clear();
    MapMarker riderMarker;
    riderMarker.id = riderMarkerId;
    riderMarker.position = latLng(*m_riderLocation);
    riderMarker.iconPath = UIUtil::assetPath(u"assets/public/location_icon.png"_s);
    riderMarker.anchorX = 0.5;
    riderMarker.anchorY = 0.5;
    riderMarker.title = rider().name.value_or(QString());
    // The map is cleared to the rider marker alone; takePlan builds on top of this.
    m_map->setPolylines(QList<MapPolyline>{});
    m_map->setMarkers({riderMarker});
    updateCamera(*m_riderLocation);

    HttpUtil(api()).post(QString::fromLatin1(StaffRequests::missionPlanPath), {{u"userId"_s, *rider().id}},
                         this,
                         [this, load](const HttpUtil::Answer &plan) {
                             if (m_tickets.isShown(Detail, load))
                                 takePlan(plan);
                         },
                         {.useLoading = true});
}

void RiderDetailWithMapController::takePlan(const HttpUtil::Answer &answer)
{
    // The plan's lines and markers are added to what the map already holds, which is the rider
    // marker.
    QList<MapMarker> markers = m_map->markers();
    QList<MapPolyline> polylines = m_map->polylines();
    if (HttpUtil::succeeded(answer)) {
        m_missionPlans = Records::listFrom<MissionPlan>(answer->json(u"missionPlanVOS"_s));
        if (!m_missionPlans.isEmpty()) {
            MapPolyline route;
            route.id = routeId;
            route.width = lineWidth;
            route.color = QColor(routeColor);
            for (const MissionPlan &point : std::as_const(m_missionPlans))
                route.points.append(latLng(point));
            polylines.append(route);
        }
        // Example: three plan points give stop-1 to stop-3 and the labels leg-1 (points 0 to 1)
        // and leg-2 (points 1 to 2). The call for number 3 adds no label.
        for (int i = 0; i < m_missionPlans.size(); ++i) {
            addStop(markers, i + 1, m_missionPlans.at(i));
            addDistanceMarker(markers, i + 1);
        }
    }
    // After a failed plan request the first leg still leads to the last plan's first point.
    if (!m_missionPlans.isEmpty() && m_riderLocation) {
        const LatLng from = latLng(*m_riderLocation);
        const LatLng to = latLng(m_missionPlans.first());
        MapPolyline firstLeg;
        firstLeg.id = firstLegId;
        firstLeg.width = lineWidth;
        firstLeg.color = QColor(firstLegColor);
        firstLeg.points = {from, to};
        polylines.append(firstLeg);
        // The first leg's label uses the first plan point's distance.
        markers.append(MarkerImages::legLabelMarker(
            u"leg-0"_s, from, to, m_missionPlans.first().distance.value_or(0), m_pixelRatio));
    }
    m_map->setPolylines(std::move(polylines));
    m_map->setMarkers(std::move(markers));
}

void RiderDetailWithMapController::addStop(QList<MapMarker> &markers, int number, const MissionPlan &point)
{
    MapMarker marker;
    marker.id = u"stop-%1"_s.arg(number);
    marker.position = latLng(point);
    marker.anchorX = 0.5;
    marker.anchorY = 1.0;
    marker.title = point.title.value_or(QString());
    // PICK stops use the station icon and are never linked to an order. Other stops get a numbered
    // icon on a background chosen by scheduleType.
    if (point.missionPlanType == u"PICK"_s) {
        marker.iconPath = UIUtil::assetPath(u"assets/images/station_icon.png"_s);
    } else {
        const QImage background =
            MarkerImages::stopBackgroundImage(MarkerImages::stopBackground(point.scheduleType), m_pixelRatio);
        marker.iconPng = MarkerImages::png(MarkerImages::stopIcon(background, number, m_pixelRatio));
        if (point.orderId)
            m_stopOrders.insert(marker.id, *point.orderId);
    }
    markers.append(marker);
}

void RiderDetailWithMapController::addDistanceMarker(QList<MapMarker> &markers, int number) const
{
    // The last stop has no following leg.
    if (number >= m_missionPlans.size())
        return;
    const MissionPlan &from = m_missionPlans.at(number - 1);
    const MissionPlan &to = m_missionPlans.at(number);
    markers.append(MarkerImages::legLabelMarker(u"leg-%1"_s.arg(number), latLng(from), latLng(to),
                                                to.distance.value_or(0), m_pixelRatio));
}

void RiderDetailWithMapController::onMarkerTapped(const QString &markerId)
{
    // Markers with no linked order, such as the rider, PICK stops and leg labels, are ignored.
    const auto order = m_stopOrders.constFind(markerId);
    if (order != m_stopOrders.cend())
        onTapOrderMarker(*order);
}

void RiderDetailWithMapController::onTapOrderMarker(qint64 orderId)
{
    OrderDetailOpener::open(api(), navigator(), this, orderId);
}

void RiderDetailWithMapController::offlineRider()
{
    // The QPointer lets a callback that runs after this controller is destroyed skip the reload.
    panel().offlineRider([self = QPointer(this)] {
        if (self)
            self->fetchDetail();
    });
}
