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
    m_map = controller;
    controller->setRenderFps(60);
    controller->setMinZoom(minZoom);
    controller->setMaxZoom(maxZoom);
    connect(controller, &MapController::markerTapped, this, &RiderDetailWithMapController::onMarkerTapped,
            Qt::UniqueConnection);
    m_mask.start();
    if (m_riderLocation)
        updateCamera(*m_riderLocation);
}

void RiderDetailWithMapController::updateCamera(const Location &location)
{
    if (!m_map)
        return;
    m_map->moveCamera({MarkerImages::cameraTarget(latLng(location), m_pixelRatio), cameraZoom, 0, 0}, true,
                      250);
}

void RiderDetailWithMapController::fetchDetail()
{
    if (!rider().id)
        return;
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
    if (!location.isObject())
        return;
    m_riderLocation = Location::fromJson(location.toObject());

    m_polylines.clear();
    m_markers.clear();
    m_stopOrders.clear();
    MapMarker riderMarker;
    riderMarker.id = riderMarkerId;
    riderMarker.position = latLng(*m_riderLocation);
    riderMarker.iconPath = UIUtil::assetPath(u"assets/public/location_icon.png"_s);
    riderMarker.anchorX = 0.5;
    riderMarker.anchorY = 0.5;
    riderMarker.title = rider().name.value_or(QString());
    m_markers.append(riderMarker);
    publish();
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
    if (HttpUtil::succeeded(answer)) {
        m_missionPlans = Records::listFrom<MissionPlan>(answer->json(u"missionPlanVOS"_s));
        if (!m_missionPlans.isEmpty()) {
            MapPolyline route;
            route.id = routeId;
            route.width = lineWidth;
            route.color = QColor(routeColor);
            for (const MissionPlan &point : std::as_const(m_missionPlans))
                route.points.append(latLng(point));
            m_polylines.append(route);
        }
        for (int i = 0; i < m_missionPlans.size(); ++i) {
            addStop(i + 1, m_missionPlans.at(i));
            addDistanceMarker(i + 1);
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
        m_polylines.append(firstLeg);
        m_markers.append(MarkerImages::legLabelMarker(
            u"leg-0"_s, from, to, m_missionPlans.first().distance.value_or(0), m_pixelRatio));
    }
    publish();
}

void RiderDetailWithMapController::addStop(int number, const MissionPlan &point)
{
    MapMarker marker;
    marker.id = u"stop-%1"_s.arg(number);
    marker.position = latLng(point);
    marker.anchorX = 0.5;
    marker.anchorY = 1.0;
    marker.title = point.title.value_or(QString());
    if (point.missionPlanType == u"PICK"_s) {
        marker.iconPath = UIUtil::assetPath(u"assets/images/station_icon.png"_s);
    } else {
        const QImage background =
            MarkerImages::stopBackgroundImage(MarkerImages::stopBackground(point.scheduleType), m_pixelRatio);
        marker.iconPng = MarkerImages::png(MarkerImages::stopIcon(background, number, m_pixelRatio));
        if (point.orderId)
            m_stopOrders.insert(marker.id, *point.orderId);
    }
    m_markers.append(marker);
}

void RiderDetailWithMapController::addDistanceMarker(int number)
{
    if (number >= m_missionPlans.size())
        return;
    const MissionPlan &from = m_missionPlans.at(number - 1);
    const MissionPlan &to = m_missionPlans.at(number);
    m_markers.append(MarkerImages::legLabelMarker(u"leg-%1"_s.arg(number), latLng(from), latLng(to),
                                                  to.distance.value_or(0), m_pixelRatio));
}

void RiderDetailWithMapController::publish()
{
    Q_EMIT markersChanged();
    Q_EMIT polylinesChanged();
}

void RiderDetailWithMapController::onMarkerTapped(const QString &markerId)
{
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
    panel().offlineRider([self = QPointer(this)] {
        if (self)
            self->fetchDetail();
    });
}
