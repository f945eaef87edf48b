/*
 * Drives the vehicle detail page: it loads the vehicle, its current plan and stations from the
 * server, mirrors them into map markers and a route line, and sends power, cabinet, plan-cancel
 * and remote-control requests. Loading starts once onMapCreated gives a map controller; then a 5 s
 * timer reloads quietly, and while the power is switching a single-shot timer reloads every 2 s
 * instead. Each reply goes through apply(), which replaces state, emits the change signals and
 * rebuilds the map items. onPageLeft sets m_closed, which the callbacks and timers check before
 * touching state.
 */
#include "third_vehicle_info_controller.h"

#include "app/data/models/record_argument.h"
#include "app/modules/shared/dialog_util.h"
#include "app/modules/shared/route_lines.h"
#include "app/navigation/navigator.h"
#include "app/services/user_service.h"
#include "app/utils/common_util.h"
#include "app/utils/http_util.h"
#include "app/utils/marker_images.h"
#include "app/utils/ui_util.h"
#include "platform/map/map_controller.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {
QString decimal(double value)
{
    // Shortest digits that round-trip, so 31.25 gives "31.25" rather than padded zeros; used for
    // the phone position that goControl sends.
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}
} // namespace

ThirdVehicleInfoController::ThirdVehicleInfoController(QObject *parent) : PageController(parent)
{
    m_refreshTimer.setInterval(refreshIntervalMs);
    // Periodic loads pass false, so they run without the loading overlay and are counted in
    // m_quietLoads.
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        // A re-load for the power switch, or a periodic load, is still to come back: it decides.
        if (m_switchReload.isActive() || m_quietLoads > 0)
            return;
        getData(false);
    });
    // Single-shot: apply() restarts it after each reply that still shows a switching state, so
    // reloads chain every 2 s only while the switch lasts.
    m_switchReload.setSingleShot(true);
    m_switchReload.setInterval(switchingReloadMs);
    connect(&m_switchReload, &QTimer::timeout, this, [this] { getData(false); });
}

void ThirdVehicleInfoController::setIntervals(int refreshMs, int switchingMs)
{
    m_refreshTimer.setInterval(refreshMs);
    m_switchReload.setInterval(switchingMs);
}

void ThirdVehicleInfoController::onInit(const QVariantMap &arguments)
{
    // When recordArgument gives no vehicle a default VehicleModel is used; the map items are built
    // at once from whatever position it carries.
    m_vehicle = recordArgument<VehicleModel>(arguments.value(u"vehicle"_s)).value_or(VehicleModel{});
    Q_EMIT vehicleChanged();
    rebuildMapItems();
}

void ThirdVehicleInfoController::onPageLeft()
{
    // Set first so replies and follow-up timers still in flight find the page closed and do
    // nothing; the waiting sheet is closed here because apply() will no longer do it.
    m_closed = true;
    m_refreshTimer.stop();
    m_switchReload.stop();
    closeWaitingSheet();
}

QString ThirdVehicleInfoController::title() const
{
    const auto user = userService() ? userService()->currentUser() : std::nullopt;
    const QString shop = user && user->shopName ? *user->shopName : QString();
    // For shop "A" and vehicle "B" this gives "A-B车"; with no user or no shop name the text starts
    // with the dash.
    return shop + u'-' + m_vehicle.name.value_or(QString()) + u"车"_s;
}

QList<TravelStopRow> ThirdVehicleInfoController::stations() const
{
    return TravelStopRow::listOf(m_currentPlan.travelStations.value_or(QList<TravelStation>()));
}

QString ThirdVehicleInfoController::arriveTime() const
{
    if (!m_currentPlan.estimateArriveTime)
        return {};
    // The server value is seconds since the epoch, shown as local hours and minutes.
    return QDateTime::fromSecsSinceEpoch(*m_currentPlan.estimateArriveTime).toString(u"HH:mm"_s);
}

QString ThirdVehicleInfoController::targetName() const
{
    return m_currentPlan.currentTarget ? m_currentPlan.currentTarget->name.value_or(QString()) : QString();
}

void ThirdVehicleInfoController::onMapCreated(MapController *controller)
{
    // A null controller, the same controller again, or a call after the page left does nothing, so
    // the first load and the timer start once per map.
    if (m_closed || !controller || m_mapController == controller)
        return;
    m_mapController = controller;
    // The first load shows the overlay and may move the camera; the periodic timer starts only
    // after it is sent.
    getData();
    m_refreshTimer.start();
}

void ThirdVehicleInfoController::onLocationChanged(const MapLocation &location)
{
    m_myLocation = location;
}

void ThirdVehicleInfoController::onLocationLost()
{
    m_myLocation.reset();
}

void ThirdVehicleInfoController::getData(bool useLoading)
{
    if (m_closed)
        return;
    // The counter rises before sending and falls in the reply before the closed check, so it stays
    // balanced even after the page has left.
    if (!useLoading)
        ++m_quietLoads;
    HttpUtil(api()).get(
        QString::fromLatin1(infoPath), {{u"vehicleId"_s, idVariant(m_vehicle.id)}}, this,
        [this, useLoading](const HttpUtil::Answer &answer) {
            if (!useLoading)
                --m_quietLoads;
            if (m_closed || !HttpUtil::succeeded(answer))
                return;
            apply(*answer, useLoading);
        },
        useLoading);
}

void ThirdVehicleInfoController::apply(const HttpAnswer &answer, bool useLoading)
{
    // Without a vehicle record the answer says nothing about the vehicle: keep the one shown.
    if (const QJsonValue vehicle = answer.json(u"vehicle"_s); vehicle.isObject())
        m_vehicle = VehicleModel::fromJson(vehicle.toObject());
    if (const QJsonValue station = answer.json(u"innerShopStation"_s); station.isObject())
        m_shopStation = TravelStation::fromJson(station.toObject());
    // Replaced on every answer, so a missing list empties it, unlike the vehicle and shop station
    // above.
    m_allStations = Records::listFrom<TravelStation>(answer.json(u"allStations"_s));
    // A plan that is not an object reads as no plan.
    m_currentPlan = CurrentPlan::fromJson(answer.json(u"currentPlan"_s).toObject());
    const QList<TravelStation> stops = m_currentPlan.travelStations.value_or(QList<TravelStation>());
    // Only loads with the overlay pick the first stop as quick station; periodic reloads leave the
    // current choice.
    if (useLoading && !stops.isEmpty())
        m_quickTravelStation = stops.first();
    Q_EMIT vehicleChanged();
    Q_EMIT planChanged();

    const bool switching =
        m_vehicle.openStatus && (*m_vehicle.openStatus == VehicleStatus::StartupInProgress ||
                                 *m_vehicle.openStatus == VehicleStatus::ShutdownInProgress);
    // While starting up or shutting down the camera stays and the waiting sheet stays open; a
    // reload is queued unless one already is.
    if (switching) {
        if (!m_switchReload.isActive())
            m_switchReload.start();
    } else {
        // Any other state, or no status, ends the switch and closes the power-waiting sheet.
        closeWaitingSheet();
        const auto &where = m_vehicle.location;
        // The camera follows the vehicle only on loads with the overlay, so the 5 s reloads never
        // move it.
        if (m_mapController && useLoading && where && where->lat && where->lng) {
            // Lower on the screen than the vehicle, so that it shows above the sheet.
            m_mapController->moveCamera(
                {MarkerImages::cameraTarget({*where->lat, *where->lng}, UIUtil::devicePixelRatio()), 15, 0,
                 0});
        }
    }
    // Runs on both branches so markers and route match the answer just applied.
    rebuildMapItems();
}

void ThirdVehicleInfoController::rebuildMapItems()
{
    QList<MapMarker> markers;
    const auto &where = m_vehicle.location;
    // The vehicle marker needs both coordinates; without them only the target, if any, is drawn.
    if (where && where->lat && where->lng) {
        MapMarker vehicle;
        vehicle.id = u"vehicle"_s;
        vehicle.position = {*where->lat, *where->lng};
        vehicle.iconPath = UIUtil::assetPath(u"assets/images/vehicle_marker.svg"_s);
        vehicle.anchorX = 0.5;
        vehicle.anchorY = 0.5;
        // Heading is read as radians and turned into degrees plus a quarter turn: 0 gives 90°, π/2
        // gives 180°.
        vehicle.rotation = m_vehicle.heading.value_or(0) * 180 / M_PI + 90;
        vehicle.title = m_vehicle.name.value_or(QString());
        markers.append(vehicle);
    }
    const auto &target = m_currentPlan.currentTarget;
    // The target carries lon rather than lng.
    if (target && target->lat && target->lon) {
        MapMarker station;
        station.id = u"target"_s;
        station.position = {*target->lat, *target->lon};
        station.iconPath = UIUtil::assetPath(u"assets/images/station_icon.svg"_s);
        station.anchorX = 0.5;
        // Anchored at its bottom centre, unlike the centred vehicle icon, so the icon's bottom
        // edge sits on the station position.
        station.anchorY = 1.0;
        station.title = target->name.value_or(QString());
        markers.append(station);
    }
    m_map->setMarkers(std::move(markers));

    QList<MapPolyline> lines;
    // A route is drawn only for a plan with an id and points; otherwise the empty list clears any
    // earlier line.
    if (m_currentPlan.id && m_currentPlan.points)
        lines = RouteLines::fromPoints(*m_currentPlan.points, u"leg"_s,
                                       UIUtil::assetPath(u"assets/public/texture.svg"_s));
    m_map->setPolylines(std::move(lines));
}

void ThirdVehicleInfoController::closeWaitingSheet()
{
    // The id is zeroed before removing, so a second call, or a call with no sheet open, removes
    // nothing.
    const int sheet = std::exchange(m_waitingSheetId, 0);
    if (sheet && navigator())
        navigator()->remove(sheet);
}

void ThirdVehicleInfoController::dismissLoading() const
{
    if (commonUtil())
        commonUtil()->dismissLoading();
}

void ThirdVehicleInfoController::postWithReload(const QString &path,
                                                std::optional<VehicleStatus> switchingFrom)
{
    if (commonUtil())
        commonUtil()->showLoading();
    // Failure only drops the overlay; success waits followUpMs before reloading, and the overlay
    // is dismissed after that step whether or not the page is still open.
    HttpUtil(api()).post(path, {{u"vehicleId"_s, idVariant(m_vehicle.id)}}, this,
                         [this, switchingFrom](const HttpUtil::Answer &answer) {
                             if (!HttpUtil::succeeded(answer)) {
                                 dismissLoading();
                                 return;
                             }
                             QTimer::singleShot(followUpMs, this, [this, switchingFrom] {
                                 if (!m_closed) {
                                     // Power switches replace any open waiting sheet with one for
                                     // the state being left; cabinet posts pass no state and open
                                     // none.
                                     if (switchingFrom) {
                                         closeWaitingSheet();
                                         m_waitingSheetId =
                                             DialogUtil::showPowerWaiting(navigator(), *switchingFrom);
                                     }
                                     // A reload with the overlay, so apply() may move the camera
                                     // and, seeing a switching state, start the 2 s reload chain.
                                     getData();
                                 }
                                 dismissLoading();
                             });
                         },
                         {.useLoading = true});
}

void ThirdVehicleInfoController::toggleStations()
{
    m_stationsExpanded = !m_stationsExpanded;
    Q_EMIT stationsExpandedChanged();
}

void ThirdVehicleInfoController::changeVehiclePowerStatus()
{
    if (!m_vehicle.openStatus || !navigator())
        return;
    const VehicleStatus before = *m_vehicle.openStatus;
    QString path;
    QString question;
    // Only the two settled states act: Shutdown asks to open, Startup asks to close; a switch
    // already in progress returns without a dialog.
    if (before == VehicleStatus::Shutdown) {
        path = QString::fromLatin1(openPath);
        question = u"确认开机?"_s;
    } else if (before == VehicleStatus::Startup) {
        path = QString::fromLatin1(closePath);
        question = u"确认关机?"_s;
    } else {
        return;
    }
    DialogUtil::Options options;
    // QPointer because the dialog may be confirmed after this controller is gone; the closed check
    // also drops confirms that come after the page left.
    options.onConfirm = [self = QPointer(this), path, before] {
        if (self && !self->m_closed)
            self->postWithReload(path, before);
    };
    DialogUtil::showDialog(navigator(), question, std::move(options));
}

void ThirdVehicleInfoController::cabinetOpen()
{
    if (!navigator())
        return;
    DialogUtil::Options options;
    options.onConfirm = [self = QPointer(this)] {
        if (self && !self->m_closed)
            self->postWithReload(QString::fromLatin1(cabinetPath));
    };
    DialogUtil::showDialog(navigator(), u"确认要将 打开货箱门锁?"_s, std::move(options));
}

void ThirdVehicleInfoController::startPlan()
{
    // A plan not yet started is edited instead; a started one is cancelled by this button.
    if (!planStart()) {
        goMultiStationTaskEdit();
        return;
    }
    // The guard keeps one cancel in flight; release() runs on every reply, success or failure, so
    // a later tap can try again.
    if (!m_cancelling.take())
        return;
    HttpUtil(api()).post(QString::fromLatin1(cancelPlanPath),
                         {{u"vehicleId"_s, idVariant(m_vehicle.id)}, {u"id"_s, idVariant(m_currentPlan.id)}},
                         this, [this](const HttpUtil::Answer &answer) {
                             m_cancelling.release();
                             if (m_closed || !HttpUtil::succeeded(answer))
                                 return;
                             // Cleared on cancel; the reload with the overlay may pick a new one
                             // from the next plan's stops.
                             m_quickTravelStation = TravelStation{};
                             toast(u"行程已取消"_s);
                             getData();
                         });
}

void ThirdVehicleInfoController::goMultiStationTaskEdit()
{
    if (!navigator() || m_closed)
        return;
    // Passes the loaded state to the edit page; whatever it returns, the vehicle is reloaded with
    // the overlay when it closes.
    navigator()->to(Page::VehicleTaskEdit,
                    {{u"currentPlan"_s, QVariant::fromValue(m_currentPlan)},
                     {u"allStations"_s, QVariant::fromValue(m_allStations)},
                     {u"shopStation"_s, QVariant::fromValue(m_shopStation)},
                     {u"vehicle"_s, QVariant::fromValue(m_vehicle)},
                     {u"quickTravelStation"_s, QVariant::fromValue(m_quickTravelStation)}},
                    [self = QPointer(this)](const QVariant &) {
                        if (self)
                            self->getData();
                    });
}

void ThirdVehicleInfoController::goControl()
{
    // The server decides by where the phone is: nothing to ask before a position is known.
    if (!m_myLocation || m_closed || !navigator() || !m_checking.take())
        return;
    // Sent as "lat,lng", for example "31.2,121.47".
    const QString locationData =
        decimal(m_myLocation->latitude()) + u',' + decimal(m_myLocation->longitude());
    HttpUtil(api()).post(QString::fromLatin1(operableCheckPath),
                         {{u"locationData"_s, locationData}, {u"vehicleId"_s, idVariant(m_vehicle.id)}}, this,
                         [this](const HttpUtil::Answer &answer) {
                             // Released before any check so a later tap can ask again; the control
                             // page opens only on success, with vehicle id 0 when none is known.
                             m_checking.release();
                             if (m_closed || !HttpUtil::succeeded(answer) || !navigator())
                                 return;
                             navigator()->to(
                                 Page::VehicleControl,
                                 {{u"vehicleId"_s, m_vehicle.id ? QVariant(*m_vehicle.id) : QVariant(0)}});
                         },
                         {.useLoading = true});
}

void ThirdVehicleInfoController::goPassword()
{
    // Passes the vehicle as last loaded.
    if (navigator() && !m_closed)
        navigator()->to(Page::VehiclePasswordEdit, {{u"vehicle"_s, QVariant::fromValue(m_vehicle)}});
}
