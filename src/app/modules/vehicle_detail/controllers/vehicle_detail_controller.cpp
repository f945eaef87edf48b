/*
 * Backs the vehicle detail page: it loads the vehicle's departure and return times at once and,
 * once the map exists, its butlers, its detail and its travel plan, then draws the route, the
 * stations, their orders, the vehicle and the butlers on the map. A detail load chains three
 * requests (butlers, detail, plan), and each answer is checked against a ticket issued when its
 * request began, so an answer whose ticket isLatest no longer accepts changes nothing. The actions
 * (working state, stopping dispatch, opening a cabinet) ask in a dialog, post, and reload the
 * detail on success. A cabinet capacity change is posted one at a time and applied to the local
 * list from the value sent.
 */
#include "vehicle_detail_controller.h"

#include "app/data/models/record_argument.h"
#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/route_lines.h"
#include "app/modules/vehicle/controllers/vehicle_controller.h"
#include "app/navigation/navigator.h"
#include "app/utils/common_util.h"
#include "app/utils/http_util.h"
#include "app/utils/marker_images.h"
#include "app/utils/ui_util.h"
#include "app/widgets/common_countdown_view.h"
#include "platform/map/map_controller.h"

#include <QJsonObject>
#include <QMap>
#include <QLoggingCategory>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcVehicleDetail, "station.vehicle_detail")

namespace {

// Both coordinates must be present; a location with only one of them gives no point, and callers
// treat it like no location.
std::optional<LatLng> pointOf(const std::optional<Location> &location)
{
    if (!location || !location->lat || !location->lng)
        return std::nullopt;
    return LatLng{*location->lat, *location->lng};
}

// The image is rendered from the icon with the given colour, number and size, and anchored at its
// horizontal centre and bottom edge, so the bottom of the image sits on the position.
MapMarker generated(const QString &id, const QString &icon, const QColor &color, int number, int size,
                    double latitude, double longitude, const QString &title)
{
    MapMarker m;
    m.id = id;
    m.iconPng = UIUtil::generate(UIUtil::assetPath(icon), color, number, size);
    m.anchorX = 0.5;
    m.anchorY = 1.0;
    m.position = {latitude, longitude};
    m.title = title;
    return m;
}

} // namespace

VehicleDetailController::VehicleDetailController(QObject *parent) : PageController(parent)
{
    // The mask delay's changes reach the page as showMaskChanged.
    connect(&m_mask, &MapMaskDelay::changed, this, &VehicleDetailController::showMaskChanged);
}

void VehicleDetailController::onInit(const QVariantMap &arguments)
{
    // Without a vehicle argument the model stays empty; one that does not read as a VehicleModel
    // becomes a default model. Only the times are fetched here: the detail waits for the map in
    // onMapCreated.
    if (arguments.contains(u"vehicle"_s)) {
        m_vehicle = recordArgument<VehicleModel>(arguments.value(u"vehicle"_s)).value_or(VehicleModel{});
        Q_EMIT vehicleChanged();
    }
    fetchExceptedTime();
}

QVariant VehicleDetailController::vehicleId() const
{
    return idVariant(m_vehicle.id);
}

QString VehicleDetailController::switchText() const
{
    // A missing working state counts as -1, so only an explicit 0 offers 上线; any other value
    // offers 下线.
    return m_vehicle.workingState.value_or(-1) == 0 ? u"上线"_s : u"下线"_s;
}

QString VehicleDetailController::shortName() const
{
    return VehicleController::shortName(m_vehicle.name ? QVariant(*m_vehicle.name) : QVariant(QString()));
}

VehicleCabinetRow VehicleCabinetRow::of(const Cabinet &cabinet)
{
    // Missing fields become index 0, unlocked, no loaded orders and a maximum of 1.
    return {int(cabinet.cabinetIndex.value_or(0)), cabinet.isLocked.value_or(false),
            int(cabinet.loadedOrderCount.value_or(0)), int(cabinet.maxOrderCount.value_or(1))};
}

QList<VehicleCabinetRow> VehicleDetailController::cabinetRows() const
{
    QList<VehicleCabinetRow> rows;
    rows.reserve(m_cabinets.size());
    for (const Cabinet &cabinet : m_cabinets)
        rows.append(VehicleCabinetRow::of(cabinet));
    return rows;
}

QVariant VehicleDetailController::battery() const
{
    // The detail's battery wins over the list model's; with neither the page shows 0.
    if (m_detail.battery)
        return *m_detail.battery;
    return m_vehicle.battery ? QVariant(*m_vehicle.battery) : QVariant(0);
}

QString VehicleDetailController::waitingText(qint64 remaining)
{
    // Read at the epoch with an end of `remaining` seconds: the count is `remaining` itself.
    const CountdownReading reading = Countdown::read(remaining, 0);
    return reading.overdue ? u"超时"_s + reading.count : reading.count;
}

void VehicleDetailController::onMapCreated(MapController *controller)
{
    // A null controller or the same one again is ignored, so a repeated map-created call starts no
    // second load.
    if (!controller || m_mapController == controller)
        return;
    m_mapController = controller;
    m_mask.start();
    fetchDetail();
}

void VehicleDetailController::fetchExceptedTime()
{
    HttpUtil(api()).get(
        QString::fromLatin1(timesPath), {{u"vehicleId"_s, vehicleId()}}, this,
        [this](const HttpUtil::Answer &answer) {
            if (!HttpUtil::succeeded(answer))
                return;
            m_departTime = answer->value(u"departTime"_s).toLongLong();
            m_returningTime = answer->value(u"returningTime"_s).toLongLong();
            Q_EMIT timesChanged();
        },
        true);
}

void VehicleDetailController::fetchDetail()
{
    // Every answer below is checked with isLatest against this ticket, so an answer belonging to a
    // load that a later fetchDetail issued over is dropped.
    const AnswerTickets::Ticket load = m_tickets.issue(Detail);
    // A plan still on its way belongs to the load this one replaces.
    m_tickets.drop(Plan);
    // The old markers go at once and come back only when this load's plan arrives and addMarkers
    // runs.
    m_map->setMarkers({});
    HttpUtil(api()).post(QString::fromLatin1(butlersPath), {{u"vehicleId"_s, vehicleId()}}, this,
                         [this, load](const HttpUtil::Answer &butlers) {
                             // The butlers are loaded first so that addMarkers, reached through
                             // the plan, sees them; a failed butler request keeps the previous
                             // list and the detail is still fetched.
                             if (!m_tickets.isLatest(Detail, load))
                                 return;
                             if (HttpUtil::succeeded(butlers))
                                 m_butlers = Records::listFrom<RiderModel>(butlers->json(u"butlers"_s));
                             HttpUtil(api()).post(
                                 QString::fromLatin1(detailPath), {{u"vehicleId"_s, vehicleId()}}, this,
                                 [this, load](const HttpUtil::Answer &answer) {
                                     // Logged, masked, whenever the api prints content, even for
                                     // an answer that is stale or failed.
                                     if (answer && HttpUtil::printsContent(api()))
                                         qCInfo(lcVehicleDetail).noquote() << HttpUtil::masked(*answer);
                                     if (!m_tickets.isLatest(Detail, load) || !HttpUtil::succeeded(answer))
                                         return;
                                     // Vehicle, detail and cabinets all come from the same answer
                                     // object; the plan requested next redraws the camera, lines
                                     // and markers from them.
                                     m_vehicle = VehicleModel::fromJson(answer->object());
                                     m_detail = VehicleDetailModel::fromJson(answer->object());
                                     m_cabinets = Records::listFrom<Cabinet>(answer->json(u"cabinets"_s));
                                     Q_EMIT vehicleChanged();
                                     fetchTravelPlan();
                                 },
                                 {.useLoading = true});
                         },
                         {.useLoading = true});
}

void VehicleDetailController::fetchTravelPlan()
{
    const AnswerTickets::Ticket load = m_tickets.issue(Plan);
    HttpUtil(api()).post(QString::fromLatin1(planPath), {{u"vehicleId"_s, vehicleId()}}, this,
                         [this, load](const HttpUtil::Answer &answer) {
                             if (!m_tickets.isLatest(Plan, load) || !HttpUtil::succeeded(answer))
                                 return;
                             applyPlan(TravelPlanResult::fromJson(answer->object()));
                         },
                         {.useLoading = true});
}

void VehicleDetailController::applyPlan(const TravelPlanResult &plan)
{
    m_travelPlan = plan;
    updateCamera();
    // The plan's first station is neither listed nor drawn; map numbering starts at the next one
    // as 1.
    m_stations = plan.stations.value_or(QList<Stations>());
    if (!m_stations.isEmpty())
        m_stations.removeFirst();
    // Without a match every station is still ahead: an index kept from an
    // earlier plan would mark stations of this one passed.
    m_currentStationIndex = -1;
    // The loop does not stop at a match, so if several stations carry the current id the last one
    // wins. Example: after the drop, stations B, C, D with current C give index 1, so B is drawn
    // passed, C current and D ahead.
    for (qsizetype i = 0; i < m_stations.size(); ++i) {
        if (plan.currentStation && m_stations[i].id == plan.currentStation)
            m_currentStationIndex = int(i);
    }
    Q_EMIT planChanged();
    addPolylines();
    addMarkers();
}

void VehicleDetailController::updateCamera()
{
    if (!m_mapController)
        return;
    m_mapController->setRenderFps(60);
    // Without a detail location the map's default target is used; with one, MarkerImages derives
    // the target from it and the device pixel ratio.
    LatLng target = MapController::defaultTarget;
    if (const auto where = pointOf(m_detail.location))
        target = MarkerImages::cameraTarget(*where, UIUtil::devicePixelRatio());
    m_mapController->moveCamera({target, cameraZoom, 0, 0}, true);
}

void VehicleDetailController::addPolylines()
{
    // Drawn in the order of their ids.
    QMap<QString, MapPolyline> polylines;
    for (const MapPolyline &line :
         RouteLines::fromPoints(m_travelPlan->points.value_or(QJsonArray()), u"route"_s,
                                UIUtil::assetPath(u"assets/public/texture.png"_s)))
        polylines.insert(line.id, line);
    if (!m_stations.isEmpty()) {
        MapPolyline ahead;
        ahead.id = QString::fromLatin1(aheadLineId);
        // The dotted line starts at the current station, or at the first when none matched (-1
        // clamps to 0), and skips stations without coordinates. Example: index 1 of B, C, D joins
        // C and D.
        for (qsizetype i = std::max(0, m_currentStationIndex); i < m_stations.size(); ++i) {
            const Stations &station = m_stations[i];
            if (station.latitude && station.longitude)
                ahead.points.append({*station.latitude, *station.longitude});
        }
        ahead.width = 7;
        ahead.geodesic = true;
        ahead.color = QColor::fromRgba(0xFFFF9800u);
        ahead.dotted = true;
        polylines.insert(ahead.id, ahead);
    }
    m_map->setPolylines(polylines);
}

void VehicleDetailController::addMarkers()
{
    QList<MapMarker> markers;
    for (qsizetype i = 0; i < m_stations.size(); ++i) {
        const Stations &station = m_stations[i];
        // Stations are numbered from 1 in list order, and each order marker carries its station's
        // number.
        const int number = int(i) + 1;
        QString icon = u"assets/vehicle_detail/plan_station_marker.svg"_s;
        QColor color = QColor::fromRgba(0xFFFF7100u);
        // Stations before the current index are drawn as passed; with an index of -1 none are, and
        // all keep the plan icon and colour.
        if (i == m_currentStationIndex) {
            icon = u"assets/vehicle_detail/current_station_marker.svg"_s;
            color = Qt::white;
        } else if (i < m_currentStationIndex) {
            icon = u"assets/vehicle_detail/passed_station_marker.svg"_s;
            color = QColor::fromRgba(0xFF98989Au);
        }
        // Counted only for orders with coordinates, so a station's order ids run 0, 1, 2 without
        // gaps, for example order:2:0 for the first placed order of station 2.
        int orderIndex = 0;
        for (const Orders &order : station.orders.value_or(QList<Orders>())) {
            if (!order.latitude || !order.longitude)
                continue;
            markers.append(generated(u"order:%1:%2"_s.arg(number).arg(orderIndex++),
                                     u"assets/vehicle_detail/delivery_marker.svg"_s, Qt::white, number, 25,
                                     *order.latitude, *order.longitude, order.title.value_or(QString())));
        }
        if (station.latitude && station.longitude)
            markers.append(generated(u"station:%1"_s.arg(number), icon, color, number, 30, *station.latitude,
                                     *station.longitude, station.name.value_or(QString())));
    }
    // Without a position the vehicle has nowhere to stand on the map.
    if (const auto where = pointOf(m_detail.location)) {
        MapMarker vehicle;
        vehicle.id = QString::fromLatin1(vehicleMarkerId);
        vehicle.iconPath = UIUtil::assetPath(u"assets/images/vehicle_marker.svg"_s);
        vehicle.anchorX = 0.5;
        vehicle.anchorY = 0.5;
        vehicle.position = *where;
        vehicle.title = m_detail.name.value_or(QString());
        markers.append(vehicle);
    }
    // Each butler marker's id ends in its row in m_butlers, which onMarkerTapped parses back to
    // find the butler.
    for (qsizetype i = 0; i < m_butlers.size(); ++i) {
        const RiderModel &butler = m_butlers[i];
        MapMarker m;
        m.id = QString::fromLatin1(butlerMarkerPrefix) + QString::number(i);
        m.iconPath = UIUtil::assetPath(u"assets/vehicle_detail/butler_marker.svg"_s);
        m.anchorX = 0.5;
        m.anchorY = 0.5;
        m.position = pointOf(butler.location).value_or(LatLng{0, 0});
        m.title = butler.name.value_or(QString());
        markers.append(m);
    }
    // Replaces the whole marker set, including the one cleared when fetchDetail began.
    m_map->setMarkers(std::move(markers));
}

void VehicleDetailController::onMarkerTapped(const QString &markerId)
{
    const QString prefix = QString::fromLatin1(butlerMarkerPrefix);
    // Only butler markers react, and only when a navigator is present.
    if (!markerId.startsWith(prefix) || !navigator())
        return;
    bool ok = false;
    const int row = markerId.mid(prefix.size()).toInt(&ok);
    // toInt rejects a non-numeric suffix, and the row is checked against the current list, which a
    // reload may have shortened since the marker was drawn.
    if (!ok || row < 0 || row >= m_butlers.size())
        return;
    // The detail page gets its own copy of the butler in a shared pointer.
    navigator()->to(Page::ButlerDetail,
                    {{u"butler"_s, QVariant::fromValue(std::make_shared<RiderModel>(m_butlers[row]))}});
}

void VehicleDetailController::refresh()
{
    fetchDetail();
    fetchExceptedTime();
}

void VehicleDetailController::onCountdownFinished()
{
    // The detail load brings the plan: one more plan load would draw everything twice.
    fetchExceptedTime();
    fetchDetail();
}

void VehicleDetailController::dismissLoading() const
{
    if (commonUtil())
        commonUtil()->dismissLoading();
}

void VehicleDetailController::postWithReload(const QString &path, const QVariantMap &fields)
{
    // On failure the overlay shown here is taken down at once; on success the detail reload
    // follows after followUpMs.
    if (commonUtil())
        commonUtil()->showLoading();
    HttpUtil(api()).post(path, fields, this, [self = QPointer(this)](const HttpUtil::Answer &answer) {
        if (!HttpUtil::succeeded(answer)) {
            self->dismissLoading();
            return;
        }
        // The reload's own requests keep the overlay up until its last answer.
        QTimer::singleShot(followUpMs, self, [self] { self->fetchDetail(); });
    });
}

void VehicleDetailController::toggleVehicleWorkingState()
{
    if (!navigator())
        return;
    // A vehicle in working state 0 is brought online; in any other state it is taken offline.
    const bool startWork = m_vehicle.workingState.value_or(-1) == 0;
    // Shared by the checkbox and the confirm callback, so the post carries the box's last value;
    // going online shows no box and it stays false.
    auto dealOrders = std::make_shared<bool>(false);
    DialogUtil::Options options;
    if (!startWork)
        options.contentWidget =
            DialogUtil::squareSelect(u"未完成订单自动回台面"_s, [dealOrders](bool on) { *dealOrders = on; });
    // The dialog can outlive the page, so the callback checks the QPointer before posting.
    options.onConfirm = [self = QPointer(this), startWork, dealOrders] {
        if (!self)
            return;
        self->postWithReload(QString::fromLatin1(switchPath), {{u"vehicleId"_s, self->vehicleId()},
                                                               {u"startWork"_s, startWork},
                                                               {u"dealOrders"_s, *dealOrders}});
    };
    // The question joins the vehicle's name with switchText, for example 确认要将 <name> 上线 ? for a
    // vehicle in state 0.
    DialogUtil::showDialog(
        navigator(), u"确认要将 "_s + m_vehicle.name.value_or(QString()) + u' ' + switchText() + u" ?"_s,
        std::move(options));
}

void VehicleDetailController::finishDispatch()
{
    if (!navigator())
        return;
    DialogUtil::Options options;
    options.content = u"确定停止给"_s + m_vehicle.name.value_or(QString()) + u"车辆派单?"_s;
    options.onConfirm = [self = QPointer(this)] {
        if (!self)
            return;
        // A successful stop reloads the detail; the request's own loading overlay covers the wait.
        HttpUtil(self->api())
            .post(QString::fromLatin1(finishDispatchPath), {{u"vehicleId"_s, self->vehicleId()}}, self,
                  [self](const HttpUtil::Answer &answer) {
                      if (HttpUtil::succeeded(answer))
                          self->fetchDetail();
                  },
                  {.useLoading = true});
    };
    DialogUtil::showDialog(navigator(), u"提示"_s, std::move(options));
}

void VehicleDetailController::openCabinet(int cabinetIndex)
{
    if (!navigator())
        return;
    DialogUtil::Options options;
    options.onConfirm = [self = QPointer(this), cabinetIndex] {
        if (self)
            self->postWithReload(QString::fromLatin1(cabinetPath),
                                 {{u"vehicleId"_s, self->vehicleId()}, {u"cabinetIndex"_s, cabinetIndex}});
    };
    // The dialog shows cabinetIndex + 1, while the post sends cabinetIndex itself.
    DialogUtil::showDialog(navigator(), u"确认要将 箱门"_s + QString::number(cabinetIndex + 1) + u" 开启 ?"_s,
                           std::move(options));
}

void VehicleDetailController::addMaxTakeCount(int row)
{
    changeCapacity(row, 1);
}

void VehicleDetailController::reduceMaxTakeCount(int row)
{
    changeCapacity(row, -1);
}

void VehicleDetailController::changeCapacity(int row, int delta)
{
    if (row < 0 || row >= m_cabinets.size())
        return;
    const Cabinet &cabinet = m_cabinets[row];
    // A missing maximum counts as minCapacity. Example: a maximum of 3 with delta -1 posts 2 if
    // minCapacity allows it; a result outside minCapacity..maxCapacity, or a cabinet without an
    // id, posts nothing.
    const qint64 value = cabinet.maxOrderCount.value_or(minCapacity) + delta;
    if (!cabinet.cabinetId || value < minCapacity || value > maxCapacity)
        return;
    const qint64 cabinetId = *cabinet.cabinetId;
    // When take() refuses, another capacity change is still waiting for its answer and this tap is
    // dropped.
    if (!m_capacityBusy.take())
        return;
    HttpUtil(api()).post(QString::fromLatin1(capacityPath),
                         {{u"cabinetId"_s, cabinetId}, {u"maxOrderCount"_s, value}}, this,
                         [this, cabinetId, value](const HttpUtil::Answer &answer) {
                             // Released on every answer, success or not, so a failed request does
                             // not block later changes.
                             m_capacityBusy.release();
                             if (!HttpUtil::succeeded(answer))
                                 return;
                             // The value sent, not one re-read from a cabinet a reload may have replaced.
                             for (Cabinet &each : m_cabinets) {
                                 if (each.cabinetId == cabinetId)
                                     each.maxOrderCount = value;
                             }
                             Q_EMIT vehicleChanged();
                         },
                         {.useLoading = true});
}
